// Host keys as BIOS key codes, for every host that takes typed text.
#include "platform/host/internal/bios_keys.h"

#include <array>
#include <string_view>

namespace platform {

namespace {

// Scan codes of the keys of a US keyboard, by character: consecutive keys of
// a row have consecutive codes (the backquote key, 29h, ends the home row),
// and the shifted character of a key shares its scan code.
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  uint8_t first_scan;
};

constexpr std::array<KeyRow, 4> Rows{{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
}};

}  // namespace

bool BiosKeyForChar(char32_t c, BiosKey& key) {
  if (c == U' ') {
    key = {0x20, 0x39};
    return true;
  }
  if (c < 0x21 || c > 0x7E) return false;
  const char ch = static_cast<char>(c);
  for (const KeyRow& row : Rows) {
    for (std::string_view set : {row.plain, row.shifted}) {
      const size_t at = set.find(ch);
      if (at != std::string_view::npos) {
        key = {static_cast<uint8_t>(ch), static_cast<uint8_t>(row.first_scan + at)};
        return true;
      }
    }
  }
  return false;
}

}  // namespace platform
