// The reader's bitmap faces as TrueType fonts for the web pages: every set
// pixel of a glyph becomes a square of the outline (a row's run of pixels
// one rectangle), so at 16 pixels the browser fills exactly the pixels the
// reader draws. Characters map by code page 437, the glyph of byte b at the
// Unicode character b shows as; each glyph is one 8 x 16 cell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vzmake {

// Font units of one pixel: a cell is 512 x 1024 units, the em 16 pixels.
constexpr int FontUnitsPerPixel = 64;

// The TrueType file of face `face` (0..5 of app/font_table.h) named
// `family`. The same face and name give the same bytes.
std::vector<uint8_t> BitmapFaceTtf(uint8_t face, const std::string& family);

}  // namespace vzmake
