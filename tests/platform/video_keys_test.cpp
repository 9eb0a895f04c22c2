// Host keys as BIOS keyboard words: the SDL window's translation table.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/host/sdl/sdl_keys.h"

namespace {

// A character and the scan code of the key that types it on a US keyboard.
struct KeyCase {
  char32_t c;
  uint8_t scan;
};

// The scan code names the key and not the shift state: '1' and '!' both give 02h, and only the
// ASCII half tells them apart.
TEST(BiosKeys, PrintableCharactersCarryTheirKeysScanCode) {
  const KeyCase cases[] = {
      {U'a', 0x1E}, {U'A', 0x1E}, {U'q', 0x10}, {U'p', 0x19},  {U'z', 0x2C},
      {U'm', 0x32}, {U'1', 0x02}, {U'!', 0x02}, {U'0', 0x0B},  {U'-', 0x0C},
      {U'+', 0x0D}, {U'=', 0x0D}, {U'[', 0x1A}, {U'}', 0x1B},  {U';', 0x27},
      {U'"', 0x28}, {U'`', 0x29}, {U'~', 0x29}, {U'\\', 0x2B}, {U'|', 0x2B},
      {U',', 0x33}, {U'>', 0x34}, {U'/', 0x35}, {U'?', 0x35},  {U' ', 0x39},
  };
  for (const KeyCase& c : cases) {
    platform::BiosKey key;
    // A failed lookup leaves nothing to compare in `key`, so the test stops there.
    ASSERT_TRUE(platform::BiosKeyForChar(c.c, key)) << char(c.c);
    EXPECT_EQ(key.ascii, c.c) << char(c.c);
    EXPECT_EQ(key.scan, c.scan) << char(c.c);
  }
}

// One character from each side of the printable range 20h to 7Eh, and one beyond ASCII. Tab is
// refused here because it comes through the key table instead.
TEST(BiosKeys, OnlyAsciiTextMakesKeys) {
  platform::BiosKey key;
  EXPECT_FALSE(platform::BiosKeyForChar(U'\t', key));
  EXPECT_FALSE(platform::BiosKeyForChar(0x7F, key));
  EXPECT_FALSE(platform::BiosKeyForChar(U'\u00E7', key));  // c cedilla
}

TEST(BiosKeys, SpecialKeysGiveTheirBiosWords) {
  struct Case {
    SDL_Keycode code;
    uint8_t ascii;
    uint8_t scan;
  };
  // Keys without a character have ASCII 0, so a program must go by the scan code. F11 and F12 do
  // not follow on from F10's 44h but use 85h and 86h.
  const Case cases[] = {
      {SDLK_RETURN, 0x0D, 0x1C},    {SDLK_KP_ENTER, 0x0D, 0x1C}, {SDLK_ESCAPE, 0x1B, 0x01},
      {SDLK_BACKSPACE, 0x08, 0x0E}, {SDLK_TAB, 0x09, 0x0F},      {SDLK_UP, 0, 0x48},
      {SDLK_DOWN, 0, 0x50},         {SDLK_LEFT, 0, 0x4B},        {SDLK_RIGHT, 0, 0x4D},
      {SDLK_PAGEUP, 0, 0x49},       {SDLK_PAGEDOWN, 0, 0x51},    {SDLK_HOME, 0, 0x47},
      {SDLK_END, 0, 0x4F},          {SDLK_F1, 0, 0x3B},          {SDLK_F10, 0, 0x44},
      {SDLK_F11, 0, 0x85},          {SDLK_F12, 0, 0x86},
  };
  for (const Case& c : cases) {
    platform::BiosKey key;
    ASSERT_TRUE(platform::BiosKeyForSdlKey(c.code, key)) << SDL_GetKeyName(c.code);
    EXPECT_EQ(key.ascii, c.ascii) << SDL_GetKeyName(c.code);
    EXPECT_EQ(key.scan, c.scan) << SDL_GetKeyName(c.code);
  }
}

// Space is the reverse of Tab: BiosKeyForChar accepts it and this table refuses it, so neither has
// two sources. Shift alone makes no key.
TEST(BiosKeys, TextKeysAreLeftToTheTextEvent) {
  platform::BiosKey key;
  EXPECT_FALSE(platform::BiosKeyForSdlKey(SDLK_a, key));
  EXPECT_FALSE(platform::BiosKeyForSdlKey(SDLK_SPACE, key));
  EXPECT_FALSE(platform::BiosKeyForSdlKey(SDLK_LSHIFT, key));
}

}  // namespace
