/*
 * Checks and compares DOS 8.3 names as plain text, without looking at any file. For a match, name
 * and pattern are each laid out as 11 upper-case characters and compared position by position.
 * Matching does not validate: characters beyond 8 and 3 are silently cut, so IsShortName is the
 * test for a proper name.
 */
#include "platform/dos/internal/names.h"

#include <array>

namespace platform {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Characters DOS allows in a name besides letters and digits.
bool IsNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view kExtra = "!#$%&'()-@^_`{}~";
  return kExtra.find(c) != std::string_view::npos;
}

bool AllNameCharacters(std::string_view part) {
  for (char c : part) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

// A name or pattern as the 11 characters of a directory entry.
using Field11 = std::array<char, 11>;

Field11 ToFields(std::string_view text, bool is_pattern) {
  Field11 out;
  out.fill(' ');
  const size_t dot = text.rfind('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  auto fill = [&](std::string_view part, size_t first, size_t width) {
    for (size_t i = 0; i < width && i < part.size(); ++i) {
      if (is_pattern && part[i] == '*') {
        for (size_t j = i; j < width; ++j) out[first + j] = '?';
        // Text after '*' in the same part is ignored, so "A*B" fills the base like "A*".
        return;
      }
      out[first + i] = UpperAscii(part[i]);
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

}  // namespace

std::string UpperDosName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool IsShortName(std::string_view name) {
  const size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8 || !AllNameCharacters(base)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  // The split was at the first dot, so a second one falls into the extension and is refused:
  // "A.B.C" fails, as does "A." with its empty extension.
  return !ext.empty() && ext.size() <= 3 && AllNameCharacters(ext);
}

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  // "." and ".." are never listed, so a pattern's dots are plain separators.
  const Field11 n = ToFields(name, false);
  const Field11 p = ToFields(pattern, true);
  for (size_t i = 0; i < n.size(); ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

bool IsPrinterDeviceName(std::string_view name) {
  // The colon goes before the dot, so "PRN.:" matches but "PRN:." does not.
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);  // no extension
  const std::string upper = UpperDosName(name);
  return upper == "LPT1" || upper == "PRN";
}

}  // namespace platform
