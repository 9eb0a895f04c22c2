/*
 * Turns a character or a key's name into a KeyCode, the pair of character and scan code.
 * Characters are searched in the keyboard rows, where the position gives the scan code; longer
 * names go through a table, then the F1 to F10 rule. A failed lookup returns false and leaves
 * `key` as it was.
 */
#include "platform/internal/key_names.h"

#include <string>

namespace platform {
namespace {

// One row of the US keyboard: its scan codes run up from `first_scan`.
struct KeyRow {
  uint8_t first_scan;
  // Both strings must list the same keys in the same order, as a shifted character shares its
  // key's scan code.
  std::string_view plain;
  std::string_view shifted;
};

constexpr KeyRow kRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

struct NamedKey {
  std::string_view name;
  KeyCode code;
};

constexpr NamedKey kNamed[] = {
    {"enter", {0x0D, 0x1C}},     {"esc", {0x1B, 0x01}},   {"tab", {0x09, 0x0F}},
    {"backspace", {0x08, 0x0E}}, {"space", {0x20, 0x39}}, {"up", {0, 0x48}},
    {"down", {0, 0x50}},         {"left", {0, 0x4B}},     {"right", {0, 0x4D}},
    {"pgup", {0, 0x49}},         {"pgdn", {0, 0x51}},     {"home", {0, 0x47}},
    {"end", {0, 0x4F}},          {"ins", {0, 0x52}},      {"del", {0, 0x53}},
    {"f11", {0, 0x85}},          {"f12", {0, 0x86}},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool KeyFromChar(char c, KeyCode& key) {
  if (c == ' ') {
    key = {0x20, 0x39};
    return true;
  }
  for (const KeyRow& row : kRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      const size_t i = keys.find(c);
      if (i != std::string_view::npos) {
        // 'e' is at index 2 of the row from 10h, so its scan code is 12h, and so is that of 'E'.
        key = {static_cast<uint8_t>(c), static_cast<uint8_t>(row.first_scan + i)};
        return true;
      }
    }
  }
  return false;
}

bool KeyFromName(std::string_view name, KeyCode& key) {
  // A single character keeps its case; longer names ignore it.
  if (name.size() == 1) return KeyFromChar(name[0], key);
  const std::string lower = Lower(name);
  for (const NamedKey& named : kNamed) {
    if (named.name == lower) {
      key = named.code;
      return true;
    }
  }
  // F1..F10 have scan codes 3Bh..44h.
  if (lower.size() >= 2 && lower[0] == 'f' &&
      lower.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(lower.substr(1));
    // F11 and F12 were matched in the table: their codes (85h, 86h) do not follow F10's 44h.
    if (n >= 1 && n <= 10 && lower.size() <= 3) {
      key = {0, static_cast<uint8_t>(0x3A + n)};
      return true;
    }
  }
  return false;
}

}  // namespace platform
