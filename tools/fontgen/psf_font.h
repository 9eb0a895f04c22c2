// PC Screen Font files (versions 1 and 2, gzip-compressed or plain) of 8
// pixels wide glyphs, with the Unicode table that says which characters each
// glyph shows.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fontgen {

using Glyph = std::array<uint8_t, 16>;  // rows top first, bit 7 leftmost

struct PsfFont {
  unsigned height = 0;
  std::vector<Glyph> glyphs;                      // rows past 16 are dropped
  std::unordered_map<char32_t, size_t> glyph_of;  // character -> glyph index

  std::optional<Glyph> Find(char32_t character) const;
};

// Parses PSF1 or PSF2 bytes. A font without a Unicode table, of glyphs not 8
// pixels wide or not 16 rows high, or cut short, gives an error.
bool ParsePsf(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error);

// Reads a file (gzip or plain) and parses it.
bool LoadPsf(const std::string& path, PsfFont& font, std::string& error);

}  // namespace fontgen
