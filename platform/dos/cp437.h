// Internal to platform/: code page 437 <-> UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character each code page 437 byte shows as. Bell (07h),
// backspace (08h), line feed (0Ah) and carriage return (0Dh) act on the
// console, so they map to themselves; the other control bytes show their
// glyphs (01h as U+263A, 1Bh as U+2190), so no byte can start a terminal
// escape sequence.
char32_t Cp437ToUnicode(uint8_t byte);

std::string Cp437ToUtf8(std::string_view cp437);

// The code page 437 byte of a Unicode character; false when it has none.
bool UnicodeToCp437(char32_t code, uint8_t& byte);

}  // namespace platform
