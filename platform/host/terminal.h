// The terminal a command-line tool draws its status line on.
#pragma once
#include <cstdint>

namespace platform {

// Columns of the terminal on standard output, read afresh each call; 0 when
// standard output is no terminal or tells no size.
int TerminalColumns();

// Counts, from 0, the terminal's changes of size (SIGWINCH) and the returns
// from a stop (Ctrl+Z then fg, or SIGSTOP then SIGCONT). A line drawn in
// place is drawn again when the count moves: the width may differ, and the
// shell wrote its own lines meanwhile. Counting starts at the first call.
uint32_t TerminalChanges();

}  // namespace platform
