// What the text output looks like: the six faces on one sheet and a sample
// of article lines, kept as golden PNGs; and the same lines drawn on the
// Screen and on every off-screen image class, pixel for pixel alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/font_table.h"
#include "app/reader_state.h"
#include "app/text_render.h"
#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/row_image.h"
#include "gfx/screen.h"
#include "gfx/swap_image.h"
#include "tests/app/text_oracle.h"
#include "tests/support/scratch_drive.h"

namespace {

using gfx_test::Canvas;
using text_test::kBase;
using text_test::kShadow;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

void UseTextState() {
  app::Reader().TextPaletteBase = kBase;
  app::Reader().ShadowColour = kShadow;
  app::Reader().CurrentFont = 0;
}

// Faces 0-2 on the top row of blocks, 3-5 below; each block is 16 x 16
// glyphs, glyph g at column g % 16 and row g / 16, 4 pixels between blocks.
TEST(TextGolden, GlyphSheetOfTheSixFaces) {
  constexpr uint16_t kGap = 4, kBlockW = 128, kBlockH = 256;
  Canvas sheet(3 * kBlockW + 4 * kGap, 2 * kBlockH + 3 * kGap);
  for (uint8_t f = 0; f < app::FontCount; ++f) {
    const uint16_t bx = kGap + (f % 3) * (kBlockW + kGap);
    const uint16_t by = kGap + (f / 3) * (kBlockH + kGap);
    for (int g = 0; g < 256; ++g) {
      Canvas cell(8, 16);
      text_test::PlotGlyphs(cell, 0, {{0, static_cast<uint8_t>(g), f, 1}});
      for (uint16_t y = 0; y < 16; ++y)
        for (uint16_t x = 0; x < 8; ++x)
          sheet.Set(bx + (g % 16) * 8 + x, by + (g / 16) * 16 + y, cell.At(x, y));
    }
  }
  text_test::ExpectGolden(sheet, "font_sheet");
}

// A sample page: a justified line, colour and face codes, a framed span, a
// shadowed line and one cut at max_x.
void DrawSample(gfx::Image& target) {
  UseTextState();
  uint8_t colour = kBase + 1;
  const uint16_t x = 8, max_x = 488;
  app::DrawTextLine(target, x, 4, max_x, "Linhas longas ganham espacos iguais ate as 59 celulas",
                    colour, false);
  app::DrawTextLine(target, x, 22, max_x,
                    Bytes({3, 15}) + "Branco, " + Bytes({6, 4}) + "negrito, " + Bytes({6, 5}) +
                        "inclinado, " + Bytes({6, 3}) + "redondo, " + Bytes({6, 2}) + "estreito.",
                    colour, false);
  app::DrawTextLine(target, x, 42, max_x,
                    Bytes({6, 1, 3, 2}) + "Um " + Bytes({4, 4}) + "quadro" + Bytes({4, 0}) +
                        " em volta de uma palavra.",
                    colour, false);
  app::DrawTextLine(target, x, 62, max_x, Bytes({6, 0}) + "Sombra por baixo de cada pixel.", colour,
                    true);
  app::DrawTextLine(target, x, 82, 200, "Esta linha e cortada logo depois de x = 200.", colour,
                    false);
}

TEST(TextGolden, ArticleLines) {
  Canvas page(496, 102);
  DrawSample(page);
  EXPECT_EQ(page.outside, 0);
  text_test::ExpectGolden(page, "article_lines");
}

class TextSurfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartTestMachine();
    drive_ = std::make_unique<fixtures::ScratchDrive>();
    setenv("TMP", drive_->Root().c_str(), 1);
    gfx::TakeGraphError();
    DrawSample(want_);
  }
  void TearDown() override {
    unsetenv("TMP");
    app::Reader().CurrentFont = 0;
  }

  void ExpectSample(gfx::Image& image, const char* name) {
    size_t differing = 0;
    for (uint16_t y = 0; y < want_.Height; ++y)
      for (uint16_t x = 0; x < want_.Width; ++x)
        differing += image.GetPixel(x, y) != want_.At(x, y);
    EXPECT_EQ(differing, 0u) << name;
  }

  Canvas want_{496, 102};
  std::unique_ptr<fixtures::ScratchDrive> drive_;
};

TEST_F(TextSurfaces, ScreenDrawsTheSamePixels) {
  gfx::Screen screen(2);  // 640 x 480
  ASSERT_EQ(gfx::TakeGraphError(), 0);
  screen.Clear(0);
  DrawSample(screen);
  ExpectSample(screen, "Screen");
}

TEST_F(TextSurfaces, EveryOffscreenClassDrawsTheSamePixels) {
  gfx::LinearImage linear;
  gfx::RowImage rows;
  gfx::SwapImage swap;
  struct Case {
    const char* name;
    gfx::OffscreenImage* image;
  } cases[] = {{"LinearImage", &linear}, {"RowImage", &rows}, {"SwapImage", &swap}};
  for (const Case& c : cases) {
    c.image->Width = want_.Width;
    c.image->Height = want_.Height;
    uint8_t error = 9;
    c.image->Allocate(want_.Width, want_.Height, error);
    ASSERT_EQ(error, 0) << c.name;
    c.image->Clear(0);
    DrawSample(*c.image);
    ExpectSample(*c.image, c.name);
  }
}

}  // namespace
