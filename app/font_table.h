// The reader's six bitmap faces: 256 glyphs of 8 x 16 pixels each in code
// page 437 order, 16 bytes per glyph (one per row, top row first, bit 7 the
// leftmost pixel), 4096 bytes per face, the faces one after another.
//
// 0 plain upright (menus), 1 a variant of 0, 2 a narrow serif face, 3 a
// rounded face, 4 a heavy bold face, 5 a slanted script-like face. Glyphs 0,
// 32 and 255 are blank in every face; every other glyph has pixels.
//
// The table is generated at build time by tools/fontgen from free console
// fonts (docs/fonts.md names them and the transforms).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace app {

constexpr size_t FontCount = 6;
constexpr size_t GlyphRows = 16;
constexpr size_t GlyphBytes = GlyphRows;        // one byte per row
constexpr size_t FontBytes = 256 * GlyphBytes;  // 4096

using FontData = std::array<uint8_t, FontCount * FontBytes>;

extern const FontData FontTable;

// The 16 rows of glyph g of face f; a face number past the last reads face 0.
inline const uint8_t* FontGlyph(uint8_t font, uint8_t glyph) {
  const size_t face = font < FontCount ? font : 0;
  return FontTable.data() + face * FontBytes + size_t{glyph} * GlyphBytes;
}

}  // namespace app
