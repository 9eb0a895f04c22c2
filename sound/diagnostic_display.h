// The dormant diagnostic display: numbers and characters written straight
// into the colour text screen at B800h (a character byte, then an attribute
// byte per cell) while DiagnosticDisplay is set. The reader clears the flag
// at start-up, so the graphics screen is never touched.
#pragma once
#include <cstdint>

namespace sound {

struct DisplayState {
  bool DiagnosticDisplay = true;
  uint16_t RunningOffset = 0;  // ShowChar's next cell
};

namespace state {
extern DisplayState display;
}
inline DisplayState& Display() { return state::display; }

// `value` in decimal, right-aligned in 6 cells, at byte offset `offset`.
void ShowNumber(uint16_t offset, uint16_t value, uint8_t attribute);
// One character at the running position (from offset 0, one cell a call).
void ShowChar(uint8_t character, uint8_t attribute);
// Four hexadecimal digits through ShowChar.
void ShowHex(uint16_t value, uint8_t attribute);

}  // namespace sound
