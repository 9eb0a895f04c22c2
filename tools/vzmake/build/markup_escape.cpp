/*
 * Decodes the brace escapes of the sources into bytes. DecodeEscapedText walks a menu text, hands
 * what stands in braces to ParseRawEscape and converts the other characters one by one. Both clear
 * their output first but may leave part of it behind on failure, so it counts only when they
 * return true.
 */
#include "tools/vzmake/build/markup_escape.h"

#include "tools/vzmake/build/source_text.h"

namespace vzmake {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool IsRawEscape(std::string_view body) {
  return body.size() >= 2 && body[0] == 'x' && body[1] == ' ';
}

bool ParseRawEscape(std::string_view body, std::vector<uint8_t>& bytes, std::string& why) {
  bytes.clear();
  if (!IsRawEscape(body)) {
    why = "not a raw-byte escape";
    return false;
  }
  // Starts at the blank after "x" and skips runs of blanks. "x 03 C8" gives 3 and 12 * 16 + 8 =
  // 200, while "x 03C8" is refused because its one word has four digits.
  for (size_t i = 1; i < body.size();) {
    if (body[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = body.find(' ', i);
    const std::string_view hex =
        body.substr(i, end == std::string_view::npos ? body.npos : end - i);
    if (hex.size() != 2 || HexDigit(hex[0]) < 0 || HexDigit(hex[1]) < 0) {
      why = "\"" + std::string(hex) + "\" in {" + std::string(body) +
            "} is no byte: write two hex digits, such as {x 07} or {x 03 C8}";
      return false;
    }
    bytes.push_back(static_cast<uint8_t>(HexDigit(hex[0]) * 16 + HexDigit(hex[1])));
    i += 2;
  }
  // Reached with no bytes when only blanks follow the "x".
  if (bytes.empty()) {
    why = "{" + std::string(body) + "} names no byte";
    return false;
  }
  return true;
}

bool DecodeEscapedText(std::string_view utf8, std::string& cp437, std::string& why) {
  cp437.clear();
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '{') {
      // Tested before the search for "}", or the second brace would be read as an escape's body.
      if (i + 1 < utf8.size() && utf8[i + 1] == '{') {
        cp437.push_back('{');
        i += 2;
        continue;
      }
      const size_t close = utf8.find('}', i);
      std::vector<uint8_t> bytes;
      if (close == std::string_view::npos) {
        why = "\"{\" opens no escape (write {{ for the character itself)";
        return false;
      }
      if (!ParseRawEscape(utf8.substr(i + 1, close - i - 1), bytes, why)) {
        // Replaces the general reason for a body such as "c 3"; a malformed hex byte keeps the
        // reason ParseRawEscape gave.
        if (!IsRawEscape(utf8.substr(i + 1, close - i - 1))) {
          why = "unknown escape {" + std::string(utf8.substr(i + 1, close - i - 1)) +
                "}: a menu text takes {x HH} and {{";
        }
        return false;
      }
      cp437.append(bytes.begin(), bytes.end());
      i = close + 1;
      continue;
    }
    char32_t code = 0;
    NextCodePoint(utf8, i, code);
    uint8_t byte = 0;
    if (!TextByte(code, byte, why)) return false;
    cp437.push_back(static_cast<char>(byte));
  }
  return true;
}

}  // namespace vzmake
