// Helpers of the text-output tests: an oracle that plots FontTable glyphs
// at given cell origins, and golden PNG comparison of 8-bit pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/font_table.h"
#include "tests/gfx/image_canvas.h"

namespace text_test {

constexpr uint8_t kBase = 227;  // TextPaletteBase
constexpr uint8_t kShadow = 9;  // ShadowColour

struct Placed {
  uint16_t x;
  uint8_t glyph;
  uint8_t font;
  uint8_t colour;
};

// Plots the glyphs at row y, each pixel's shadow first when asked, in
// drawing order.
inline void PlotGlyphs(gfx_test::Canvas& c, uint16_t y, const std::vector<Placed>& glyphs,
                       bool shadow = false) {
  for (const Placed& p : glyphs) {
    const uint8_t* rows = app::FontGlyph(p.font, p.glyph);
    for (int k = 0; k < 16; ++k)
      for (int m = 0; m < 8; ++m)
        if (rows[k] & (0x80 >> m)) {
          if (shadow) c.Set(p.x + m + 1, y + k + 1, kShadow);
          c.Set(p.x + m, y + k, p.colour);
        }
  }
}

inline gfx_test::Canvas Reference(uint16_t w, uint16_t h, uint16_t y,
                                  const std::vector<Placed>& glyphs, bool shadow = false) {
  gfx_test::Canvas c(w, h);
  PlotGlyphs(c, y, glyphs, shadow);
  return c;
}

// Compares an 8-bit picture with tests/app/golden/<name>.png, shown through a
// fixed test palette. With VZ_UPDATE_GOLDEN=1 in the environment the golden
// file is written instead (a reviewed change):
//   VZ_UPDATE_GOLDEN=1 build/test_app --gtest_filter='TextGolden*'
void ExpectGolden(const gfx_test::Canvas& picture, const std::string& name);

}  // namespace text_test
