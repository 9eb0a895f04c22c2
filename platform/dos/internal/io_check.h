// Internal to platform/: the run-time library's I/O check with the file name.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The report line without its end: "Runtime error 100: disk read error (X)".
std::string IoErrorReport(uint16_t code, std::string_view file_name);

// IoCheckFailed naming the file the failed operation was on.
[[noreturn]] void IoCheckFailed(uint16_t code, std::string_view file_name);

}  // namespace platform
