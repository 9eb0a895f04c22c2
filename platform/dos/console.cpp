// Console output: code page 437 text to standard output as UTF-8.
#include "platform/dos/console.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/cpu.h"
#include "platform/dos/cp437.h"
#include "platform/machine_time.h"

namespace platform {
namespace {

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void Put(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);  // progress characters show at once; order with stderr holds
}

}  // namespace

void TextColor(uint8_t colour) {
  InterruptWindow();
  if (!StdoutIsTerminal()) return;
  // CGA order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
  static constexpr uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = (colour & 0x08) ? 90 : 30;
  std::string sequence = "\x1b[0;" + std::to_string(base + kAnsi[colour & 0x07]);
  if (colour & 0x80) sequence += ";5";  // the blink bit
  Put(sequence + "m");
}

void ClrScr() {
  InterruptWindow();
  if (StdoutIsTerminal()) Put("\x1b[2J\x1b[H");
}

void Write(std::string_view cp437) {
  InterruptWindow();
  Put(Cp437ToUtf8(cp437));
}

// A line end on the host's console is a line feed, as Linux programs write
// it; a carriage return the program writes itself passes through.
void WriteLn(std::string_view cp437) {
  std::string line(cp437);
  line += "\n";
  Write(line);
}

void WriteChar(char c) { Write(std::string_view(&c, 1)); }

void Delay(uint32_t ms) { WaitUntil(Now() + MillisecondsToTicks(ms)); }

}  // namespace platform
