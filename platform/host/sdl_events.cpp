/*
 * Maps typed characters and SDL key codes to BIOS keys, each an ASCII byte with a scan code.
 * Printable characters are found by their position in keyboard rows, other keys by their SDL code
 * in a table. Both lookups keep no state, and on a miss they return false and leave the caller's
 * key unchanged.
 */
#include "platform/host/internal/sdl_events.h"

#include <SDL.h>

#include <array>
#include <string_view>

namespace platform {

namespace {

// Scan codes of the keys of a US keyboard, by character: consecutive keys of
// a row have consecutive codes (the backquote key, 29h, ends the home row),
// and the shifted character of a key shares its scan code.
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  uint8_t first_scan;
};

constexpr std::array<KeyRow, 4> Rows{{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
}};

struct SpecialKey {
  SDL_Keycode keycode;
  BiosKey key;
};

// Keys with ASCII 0 are told apart by scan code alone. The array size must equal the number of
// entries: a spare zeroed entry would match key code 0, SDLK_UNKNOWN.
constexpr std::array<SpecialKey, 27> Specials{{
    {SDLK_RETURN, {0x0D, 0x1C}},    {SDLK_KP_ENTER, {0x0D, 0x1C}}, {SDLK_ESCAPE, {0x1B, 0x01}},
    {SDLK_BACKSPACE, {0x08, 0x0E}}, {SDLK_TAB, {0x09, 0x0F}},      {SDLK_UP, {0, 0x48}},
    {SDLK_DOWN, {0, 0x50}},         {SDLK_LEFT, {0, 0x4B}},        {SDLK_RIGHT, {0, 0x4D}},
    {SDLK_PAGEUP, {0, 0x49}},       {SDLK_PAGEDOWN, {0, 0x51}},    {SDLK_HOME, {0, 0x47}},
    {SDLK_END, {0, 0x4F}},          {SDLK_INSERT, {0, 0x52}},      {SDLK_DELETE, {0, 0x53}},
    {SDLK_F1, {0, 0x3B}},           {SDLK_F2, {0, 0x3C}},          {SDLK_F3, {0, 0x3D}},
    {SDLK_F4, {0, 0x3E}},           {SDLK_F5, {0, 0x3F}},          {SDLK_F6, {0, 0x40}},
    {SDLK_F7, {0, 0x41}},           {SDLK_F8, {0, 0x42}},          {SDLK_F9, {0, 0x43}},
    {SDLK_F10, {0, 0x44}},          {SDLK_F11, {0, 0x85}},         {SDLK_F12, {0, 0x86}},
}};

}  // namespace

bool BiosKeyForChar(char32_t c, BiosKey& key) {
  if (c == U' ') {
    key = {0x20, 0x39};
    return true;
  }
  // The rows hold 47 keys with two characters each, 94 in all, exactly the range 21h to 7Eh.
  if (c < 0x21 || c > 0x7E) return false;
  const char ch = static_cast<char>(c);
  for (const KeyRow& row : Rows) {
    for (std::string_view set : {row.plain, row.shifted}) {
      const size_t at = set.find(ch);
      if (at != std::string_view::npos) {
        // 'G' is at index 4 of the home row, so its scan code is 1Eh + 4 = 22h.
        key = {static_cast<uint8_t>(ch), static_cast<uint8_t>(row.first_scan + at)};
        return true;
      }
    }
  }
  return false;
}

bool BiosKeyForSdlKey(int32_t sdl_keycode, BiosKey& key) {
  for (const SpecialKey& special : Specials) {
    if (special.keycode == sdl_keycode) {
      key = special.key;
      return true;
    }
  }
  return false;
}

}  // namespace platform
