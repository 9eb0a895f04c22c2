// Source text of an issue: UTF-8 in, code page 437 out, with the reason a
// character cannot be stored.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vzmake {

// Splits a UTF-8 file into lines (LF or CR LF; a final line end adds no
// line; a leading byte-order mark is dropped). False, with the 1-based line
// in `bad_line`, when the file is not UTF-8.
bool SplitUtf8Lines(std::string_view file, std::vector<std::string>& lines, size_t& bad_line);

// Decodes the UTF-8 character at text[i] and moves i past it. False on a
// malformed sequence.
bool NextCodePoint(std::string_view text, size_t& i, char32_t& code);

// The code page 437 byte of a character that the reader can show as text,
// or an empty string with the reason in `why`: not in the code page, or one
// that would be stored as a control byte (0..31).
bool TextByte(char32_t code, uint8_t& byte, std::string& why);

// "U+00E3 'ã'" for messages.
std::string DescribeCodePoint(char32_t code);

}  // namespace vzmake
