// DrawMenuText and DrawTextLine against a reference made by plotting glyphs
// of the FontTable where the rules say each one goes.
#include "app/text_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/font_table.h"
#include "app/reader_state.h"
#include "tests/gfx/image_canvas.h"

namespace {

using gfx_test::Canvas;

constexpr uint8_t kBase = 227;  // TextPaletteBase
constexpr uint8_t kShadow = 9;

struct Placed {
  uint16_t x;
  uint8_t glyph;
  uint8_t font;
  uint8_t colour;
};

// The independent oracle: glyph bits plotted at the given cell origins.
Canvas Reference(uint16_t w, uint16_t h, uint16_t y, const std::vector<Placed>& glyphs,
                 bool shadow = false) {
  Canvas c(w, h);
  for (const Placed& p : glyphs) {
    const uint8_t* rows = app::FontGlyph(p.font, p.glyph);
    for (int k = 0; k < 16; ++k)
      for (int m = 0; m < 8; ++m)
        if (rows[k] & (0x80 >> m)) {
          if (shadow) c.Set(p.x + m + 1, y + k + 1, kShadow);
          c.Set(p.x + m, y + k, p.colour);
        }
  }
  return c;
}

class TextRender : public ::testing::Test {
 protected:
  void SetUp() override {
    app::Reader().TextPaletteBase = kBase;
    app::Reader().ShadowColour = kShadow;
    app::Reader().CurrentFont = 0;
  }
};

TEST(FontTable, BlankOnlyAtZeroSpaceAndFF_AndNoTwoFacesAlike) {
  for (uint8_t f = 0; f < app::FontCount; ++f) {
    for (int g = 0; g < 256; ++g) {
      const uint8_t* rows = app::FontGlyph(f, static_cast<uint8_t>(g));
      bool any = false;
      for (size_t k = 0; k < app::GlyphRows; ++k) any = any || rows[k] != 0;
      const bool blank = g == 0 || g == 32 || g == 255;
      EXPECT_EQ(any, !blank) << "face " << int(f) << " glyph " << g;
    }
  }
  for (size_t a = 0; a < app::FontCount; ++a)
    for (size_t b = a + 1; b < app::FontCount; ++b)
      EXPECT_FALSE(std::equal(app::FontTable.begin() + a * app::FontBytes,
                              app::FontTable.begin() + (a + 1) * app::FontBytes,
                              app::FontTable.begin() + b * app::FontBytes))
          << "faces " << a << " and " << b;
}

TEST_F(TextRender, MenuTextColourCodeTakesNoWidthAndReachesTheCaller) {
  Canvas canvas(80, 20);
  uint8_t colour = 100;
  app::DrawMenuText(canvas, 4, 2, std::string("Ab\x03\x05" "c\x01" "d", 7), colour, false);
  EXPECT_EQ(colour, kBase + 5);
  const Canvas want = Reference(80, 20, 2,
                                {{4, 'A', 0, 100}, {12, 'b', 0, 100}, {20, 'c', 0, kBase + 5},
                                 {36, 'd', 0, kBase + 5}});  // 01h is a blank cell
  EXPECT_EQ(canvas.pixels, want.pixels);
}

TEST_F(TextRender, MenuTextIgnoresOtherCodesAndUsesFaceZero) {
  app::Reader().CurrentFont = 4;
  Canvas canvas(48, 20);
  uint8_t colour = 50;
  app::DrawMenuText(canvas, 0, 0, std::string("\x06\x04X", 3), colour, true);
  // Code 6 and its byte are two blank cells in a menu item.
  EXPECT_EQ(canvas.pixels, Reference(48, 20, 0, {{16, 'X', 0, 50}}, true).pixels);
  EXPECT_EQ(app::Reader().CurrentFont, 4);
}

}  // namespace
