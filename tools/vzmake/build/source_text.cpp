/*
 * Takes UTF-8 source text apart and maps its characters to single bytes for the reader. Lines are
 * checked for valid UTF-8 as they are split, so their characters can be decoded afterwards without
 * failing; each one then goes through the byte mapping, which says why it refuses.
 */
#include "tools/vzmake/build/source_text.h"

#include <cstdio>

#include "platform/dos/cp437.h"

namespace vzmake {

// Needs i below the text's size. On failure i stays where it was, but code may have been changed.
// C3 A3 gives 3 << 6 | 23h = E3h.
bool NextCodePoint(std::string_view text, size_t& i, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  size_t extra = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    ++i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (text.size() - i <= extra) return false;
  for (size_t k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The minimum refuses overlong forms: C0 80 decodes to 0, which belongs in one byte. Surrogates
  // and values past 10FFFFh are no characters either.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

bool SplitUtf8Lines(std::string_view file, std::vector<std::string>& lines, size_t& bad_line) {
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  lines.clear();
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    if (end == std::string_view::npos) end = file.size();
    std::string_view line = file.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    for (size_t i = 0; i < line.size();) {
      char32_t code;
      if (!NextCodePoint(line, i, code)) {
        // The line has been added already, so the count is its number from 1.
        bad_line = lines.size();
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

std::string DescribeCodePoint(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

bool TextByte(char32_t code, uint8_t& byte, std::string& why) {
  if (code < 0x20 || code == 0x7F) {
    why = "control character " + DescribeCodePoint(code) + " in the text";
    return false;
  }
  if (code < 0x7F) {
    byte = static_cast<uint8_t>(code);
    return true;
  }
  // Tried before the general lookup, so that a character such as U+00A7, byte 21 in the code page,
  // is refused with this reason.
  for (int b = 1; b < 32; ++b) {
    if (platform::Cp437ToUnicode(static_cast<uint8_t>(b)) == code) {
      why = DescribeCodePoint(code) + " would be stored as byte " + std::to_string(b) +
            ", a control code";
      return false;
    }
  }
  if (!platform::UnicodeToCp437(code, byte)) {
    why = DescribeCodePoint(code) + " is not in code page 437";
    return false;
  }
  return true;
}

}  // namespace vzmake
