// The reader's two reporting routines: I/O errors by code, and the fatal
// graphics-error screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// Prints the message of an I/O result code and `name`; false (and nothing
// printed) when the code is 0. Callers end the program when it returns true.
bool ReportIoError(uint16_t code, std::string_view name);

// The message text of an I/O result code, as ReportIoError prints it
// ("ERRO DESCONHECIDO NUMERO : nnn" for a code without one).
std::string IoErrorText(uint16_t code);

// Returns at once when no graphics error is pending; otherwise shuts the
// graphics down, prints the fatal-error screen and exits with code 0.
void CheckGraphicsError();

}  // namespace app
