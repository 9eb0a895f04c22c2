/*
 * Trims, cuts, pads and converts byte strings without keeping state; TrimBoth ends in TrimRight,
 * so both share its rule for trailing blanks.
 */
#include "app/text_helpers.h"

namespace app {

std::string TrimRight(std::string_view s) {
  size_t end = s.size();
  while (end > 1 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

std::string TrimBoth(std::string_view s) {
  // Testing start + 1 against the size, not start against size - 1, keeps an empty string from
  // wrapping the bound.
  size_t start = 0;
  while (start + 1 < s.size() && static_cast<uint8_t>(s[start]) <= 32) ++start;
  return TrimRight(s.substr(start));
}

std::string RightChars(std::string_view s, size_t n) {
  return std::string(s.size() > n ? s.substr(s.size() - n) : s);
}

std::string UpperCaseString(std::string_view s) {
  std::string upper(s);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

int32_t DecimalOrZero(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // A field of blanks or a bare sign ends here.
  if (i == s.size()) return 0;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    value = value * 10 + (s[i] - '0');
    // Checked after each digit, so the 64-bit value cannot overflow; 2147483648 itself passes
    // because it is valid after a minus sign.
    if (value > (int64_t{1} << 31)) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

std::string RightAligned(long value, size_t width) {
  std::string digits = std::to_string(value);
  return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

}  // namespace app
