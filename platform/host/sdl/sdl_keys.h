// Internal to the SDL host: SDL's key codes as BIOS keys.
#pragma once
#include <cstdint>

#include "platform/host/internal/bios_keys.h"

namespace platform {

// A key that types no text: Enter, Esc, Backspace, Tab, arrows, PgUp/PgDn,
// Home/End, Insert/Delete, F1..F12. `sdl_keycode` is an SDL_Keycode.
bool BiosKeyForSdlKey(int32_t sdl_keycode, BiosKey& key);

}  // namespace platform
