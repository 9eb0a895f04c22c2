/*
 * Writes characters and their attributes directly into text-mode screen memory. ShowNumber uses
 * the caller's offset, while ShowHex goes through ShowChar and so moves the shared running offset.
 */
#include "sound/diagnostic_display.h"

#include "platform/address_space.h"

namespace sound {
namespace {

constexpr uint16_t TextSegment = 0xB800;
constexpr uint16_t TextScreenBytes = 80 * 25 * 2;

void PutCell(uint16_t offset, uint8_t character, uint8_t attribute) {
  // The running position walks on through the page; wrap inside it.
  offset %= TextScreenBytes;
  // Offsets count bytes and should be even, as an odd one would put the character in an attribute
  // byte.
  uint8_t* cell = platform::RealPointer(TextSegment, offset);
  cell[0] = character;
  cell[1] = attribute;
}

}  // namespace

DisplayState state::display;

void ShowNumber(uint16_t offset, uint16_t value, uint8_t attribute) {
  if (!Display().DiagnosticDisplay) return;
  char digits[6];
  for (int i = 5; i >= 0; --i) {
    // Digits fill from the right and leading zeros turn into blanks, except in the last cell, so 0
    // still shows one digit.
    digits[i] = (value != 0 || i == 5) ? static_cast<char>('0' + value % 10) : ' ';
    value /= 10;
  }
  for (int i = 0; i < 6; ++i) {
    PutCell(static_cast<uint16_t>(offset + 2 * i), static_cast<uint8_t>(digits[i]), attribute);
  }
}

void ShowChar(uint8_t character, uint8_t attribute) {
  if (!Display().DiagnosticDisplay) return;
  PutCell(Display().RunningOffset, character, attribute);
  // Steps one cell; after 3998, the last one, it returns to 0.
  Display().RunningOffset = static_cast<uint16_t>((Display().RunningOffset + 2) % TextScreenBytes);
}

void ShowHex(uint16_t value, uint8_t attribute) {
  if (!Display().DiagnosticDisplay) return;
  static constexpr char hex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    ShowChar(static_cast<uint8_t>(hex[(value >> shift) & 0xF]), attribute);
  }
}

}  // namespace sound
