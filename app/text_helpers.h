// String helpers of the reader's text handling.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// Removes leading bytes <= 32 (never the last byte), then trailing blanks
// (never the first byte): a string of blanks becomes one blank.
std::string TrimBoth(std::string_view s);
// Only the trailing part of TrimBoth.
std::string TrimRight(std::string_view s);
// The last n bytes of s; all of s when it is shorter.
std::string RightChars(std::string_view s, size_t n);
// a-z become A-Z; every other byte (code page 437 letters too) stays.
std::string UpperCaseString(std::string_view s);

// The run-time library's decimal conversion: leading blanks skipped, an
// optional sign, digits to the end; anything else (or overflow) gives 0.
int32_t DecimalOrZero(std::string_view s);

// The decimal digits of `value`, right-aligned in `width` columns (wider
// numbers keep all their digits), as the run-time library's Write(v:width).
std::string RightAligned(long value, size_t width);

}  // namespace app
