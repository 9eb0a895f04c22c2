// Internal to platform/: keys by name, with the codes the BIOS stores.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

struct KeyCode {
  uint8_t ascii = 0;  // 0 for an extended key
  uint8_t scan = 0;   // the key's scan code on a US keyboard
};

// A printable character ("P", ">", "+") or one of Enter, Esc, Up, Down,
// Left, Right, PgUp, PgDn, Home, End, Tab, Backspace, Space, Ins, Del,
// F1..F12 (names ignore case). False for anything else.
bool KeyFromName(std::string_view name, KeyCode& key);

// The code of a printable ASCII character (20h..7Eh); false for others.
bool KeyFromChar(char c, KeyCode& key);

}  // namespace platform
