// The escapes the article and menu sources share for bytes that their text
// cannot show: "{x HH HH ...}" stores the bytes HH (two hex digits each,
// blank-separated) as they are, and "{{" stores a "{". Menu texts use them
// for padding blanks, control bytes and the "#" and "=" of the menu syntax.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vzmake {

// True when `body` (what stands between the braces) is a raw-byte escape,
// whether well formed or not: "x" then a blank.
bool IsRawEscape(std::string_view body);

// The bytes of a raw-byte escape body ("x 03 C8"), or false with the reason.
bool ParseRawEscape(std::string_view body, std::vector<uint8_t>& bytes, std::string& why);

// A menu text in code page 437: UTF-8 characters the code page has as text,
// "{{" and "{x ...}". False, with the reason, on anything else.
bool DecodeEscapedText(std::string_view utf8, std::string& cp437, std::string& why);

}  // namespace vzmake
