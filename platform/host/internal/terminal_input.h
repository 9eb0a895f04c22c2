// Internal to platform/: keys typed on the controlling terminal.
//
// With no input script and standard input a terminal in real time, the
// terminal goes into non-canonical mode without echo (signals stay on, so
// Ctrl-C still ends the run) and an idle hook reads what was typed. The
// terminal is restored by StopTerminalInput, by an exit handler, at process
// exit and on the fatal signals.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/internal/key_names.h"

namespace platform {

void StartTerminalInput();
void StopTerminalInput();

// Turns terminal bytes into keys: escape sequences of the cursor, page and
// function keys become extended keys, UTF-8 becomes code page 437. Returns
// how many bytes were used; when `more_may_follow`, an unfinished sequence
// at the end is left for the next call (a lone Esc waits for its timeout).
size_t DecodeTerminalKeys(std::string_view bytes, bool more_may_follow, std::vector<KeyCode>& keys);

}  // namespace platform
