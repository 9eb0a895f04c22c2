// SDL key codes as BIOS keys: the keys that type no text.
#include "platform/host/sdl/sdl_keys.h"

#include <SDL.h>

#include <array>

namespace platform {
namespace {

// Looks a key code up in a fixed table by linear search and yields the ASCII and scan code pair
// that the window's key-down handler passes to HostKey; printable keys find no row and come in as
// text input instead.
struct SpecialKey {
  SDL_Keycode keycode;
  BiosKey key;
};

// ASCII first, then scan code; keys with no character carry ASCII 0, so Up is 0 with scan 0x48.
// Adding a row means raising the array size too.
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

bool BiosKeyForSdlKey(int32_t sdl_keycode, BiosKey& key) {
  for (const SpecialKey& special : Specials) {
    if (special.keycode == sdl_keycode) {
      key = special.key;
      return true;
    }
  }
  // key stays unwritten on a miss, so callers must test the result before reading it.
  return false;
}

}  // namespace platform
