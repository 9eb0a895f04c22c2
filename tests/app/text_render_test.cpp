// The font table, DrawMenuText and DrawTextLine against an oracle that plots
// FontTable glyphs where the rules say each one goes.
#include "app/text_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/font_table.h"
#include "app/reader_state.h"
#include "tests/app/text_oracle.h"

namespace {

using gfx_test::Canvas;
using text_test::kBase;
using text_test::kShadow;
using text_test::Placed;
using text_test::Reference;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// "" when the pictures are equal, else the first differing pixel.
std::string Diff(const Canvas& got, const Canvas& want) {
  for (uint16_t y = 0; y < want.Height; ++y)
    for (uint16_t x = 0; x < want.Width; ++x)
      if (got.At(x, y) != want.At(x, y))
        return "(" + std::to_string(x) + "," + std::to_string(y) + ") is " +
               std::to_string(got.At(x, y)) + ", want " + std::to_string(want.At(x, y));
  return "";
}

class TextRender : public ::testing::Test {
 protected:
  void SetUp() override {
    app::Reader().TextPaletteBase = kBase;
    app::Reader().ShadowColour = kShadow;
    app::Reader().CurrentFont = 0;
  }
  void TearDown() override { app::Reader().CurrentFont = 0; }
};

TEST(FontTable, BlankOnlyAtZeroSpaceAndFFAndNoTwoFacesAlike) {
  for (uint8_t f = 0; f < app::FontCount; ++f) {
    for (int g = 0; g < 256; ++g) {
      const uint8_t* rows = app::FontGlyph(f, static_cast<uint8_t>(g));
      const bool any = std::any_of(rows, rows + app::GlyphRows, [](uint8_t r) { return r != 0; });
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
  app::DrawMenuText(canvas, 4, 2, Bytes({'A', 'b', 3, 5, 'c', 1, 'd'}), colour, false);
  EXPECT_EQ(colour, kBase + 5);
  const Canvas want = Reference(80, 20, 2,
                                {{4, 'A', 0, 100},
                                 {12, 'b', 0, 100},
                                 {20, 'c', 0, kBase + 5},
                                 {36, 'd', 0, kBase + 5}});  // 01h is a blank cell
  EXPECT_EQ(Diff(canvas, want), "");
}

TEST_F(TextRender, MenuTextHonoursOnlyCodeThreeAndUsesFaceZero) {
  app::Reader().CurrentFont = 4;
  Canvas canvas(48, 20);
  uint8_t colour = 50;
  app::DrawMenuText(canvas, 0, 0, Bytes({6, 4, 'X', 3}), colour, true);
  // Code 6 and its byte are two blank cells; a final code 3 has no byte to take.
  EXPECT_EQ(Diff(canvas, Reference(48, 20, 0, {{16, 'X', 0, 50}}, true)), "");
  EXPECT_EQ(colour, 50);
  EXPECT_EQ(app::Reader().CurrentFont, 4);
}

// Words of 'a'..'z' letters joined by single spaces, `length` bytes in all
// with `spaces` of them blanks (spread from the left).
std::string Words(size_t length, size_t spaces) {
  std::string s(length, 'x');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>('a' + i % 26);
  const size_t step = length / (spaces + 1);
  for (size_t k = 1; k <= spaces; ++k) s[k * step] = ' ';
  return s;
}

// Where each visible byte of a line without colour or face codes goes when
// spaces after the first glyph (and before any code 5) get `amount`.
std::vector<Placed> Layout(const std::string& text, uint16_t x, uint16_t amount) {
  std::vector<Placed> out;
  bool started = false, justify = true;
  for (unsigned char b : text) {
    if (b == 5) {
      justify = false;
      continue;
    }
    if (b > 32) {
      out.push_back({x, b, 0, 1});
      started = true;
    }
    x = static_cast<uint16_t>(x + 8 + (b == ' ' && started && justify ? amount : 0));
  }
  return out;
}

TEST_F(TextRender, JustificationOfLongLines) {
  struct Case {
    const char* name;
    std::string text;
    uint16_t amount;  // extra pixels per justified space
  } cases[] = {
      {"45 bytes are never justified", Words(45, 6), 0},
      {"46 bytes are: 104 / 6 truncated", Words(46, 6), 17},
      {"50 visible, 9 spaces: 72 / 9", Words(50, 9), 8},
      {"50 visible, 7 spaces: 72 / 7 truncated", Words(50, 7), 10},
      {"leading blanks are cells without the amount", "   " + Words(47, 6), 12},
      {"trailing blanks are cut before counting", Words(46, 5) + "   ", 20},
      {"blanks before the terminator stay and count", Words(45, 4) + "  " + Bytes({0}), 16},
      // 49 visible bytes (code 5 is not one) and 5 spaces: 80 / 5.
      {"code 5 ends justification for the spaces after it",
       Words(20, 2) + Bytes({5}) + Words(29, 3), 16},
      {"more than 59 visible bytes: drawn unjustified", Words(62, 8), 0},
      {"no spaces: nothing to spread", Words(50, 0), 0},
  };
  for (const Case& c : cases) {
    Canvas canvas(640, 20);
    uint8_t colour = 1;
    app::DrawTextLine(canvas, 10, 2, 639, c.text, colour, false);
    EXPECT_EQ(Diff(canvas, Reference(640, 20, 2, Layout(c.text, 10, c.amount))), "") << c.name;
  }
}

TEST_F(TextRender, ColourCodeLastsIntoTheNextLine) {
  Canvas canvas(64, 40);
  uint8_t colour = 1;
  app::DrawTextLine(canvas, 0, 0, 639, Bytes({'A', 3, 15, 'B'}), colour, false);
  EXPECT_EQ(colour, kBase + 15);
  app::DrawTextLine(canvas, 0, 20, 639, "C", colour, false);
  Canvas want = Reference(64, 40, 0, {{0, 'A', 0, 1}, {8, 'B', 0, kBase + 15}});
  text_test::PlotGlyphs(want, 20, {{0, 'C', 0, kBase + 15}});
  EXPECT_EQ(Diff(canvas, want), "");
}

TEST_F(TextRender, FaceCodeSwitchesForTheRestOfThePage) {
  Canvas canvas(64, 40);
  uint8_t colour = 1;
  app::DrawTextLine(canvas, 0, 0, 639, Bytes({'A', 6, 4, 'B'}), colour, false);
  EXPECT_EQ(app::Reader().CurrentFont, 4);
  app::DrawTextLine(canvas, 0, 20, 639, "C", colour, false);
  Canvas want = Reference(64, 40, 0, {{0, 'A', 0, 1}, {8, 'B', 4, 1}});
  text_test::PlotGlyphs(want, 20, {{0, 'C', 4, 1}});
  EXPECT_EQ(Diff(canvas, want), "");
}

TEST_F(TextRender, OddCodesAreHarmless) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Placed> glyphs;
    uint8_t colour_after;
    uint8_t font_after;
  } cases[] = {
      {"a face number above 5 keeps the face", Bytes({6, 9, 'A'}), {{0, 'A', 2, 1}}, 1, 2},
      {"a code as the last byte is a blank cell", Bytes({'A', 3}), {{0, 'A', 2, 1}}, 1, 2},
      {"a code before the terminator takes 0", Bytes({'A', 3, 0}), {{0, 'A', 2, 1}}, kBase, 2},
      {"face code before the terminator", Bytes({'A', 6, 0}), {{0, 'A', 2, 1}}, 1, 0},
      {"a line of codes draws nothing", Bytes({3, 7, 6, 5, 4, 1, 5, 4, 2}), {}, kBase + 7, 5},
      {"other control bytes are blank cells",
       Bytes({1, 2, 'A', 31, 'B'}),
       {{16, 'A', 2, 1}, {32, 'B', 2, 1}},
       1,
       2},
      {"empty line", "", {}, 1, 2},
  };
  for (const Case& c : cases) {
    app::Reader().CurrentFont = 2;
    Canvas canvas(64, 20);
    uint8_t colour = 1;
    app::DrawTextLine(canvas, 0, 0, 639, c.text, colour, false);
    EXPECT_EQ(Diff(canvas, Reference(64, 20, 0, c.glyphs)), "") << c.name;
    EXPECT_EQ(colour, c.colour_after) << c.name;
    EXPECT_EQ(app::Reader().CurrentFont, c.font_after) << c.name;
  }
}

TEST_F(TextRender, FramedSpanOutlinesInTheOpeningColour) {
  Canvas canvas(400, 40);
  uint8_t colour = 1;
  // Opened at cell x = 300, four glyphs, closed with another colour.
  app::DrawTextLine(canvas, 300, 10, 639, Bytes({4, 2, 'W', 'o', 'r', 'd', 4, 6}), colour, false);
  Canvas want = Reference(400, 40, 10,
                          {{300, 'W', 0, 1}, {308, 'o', 0, 1}, {316, 'r', 0, 1}, {324, 'd', 0, 1}});
  // The closing code's cell is at 332: outlines (297, 9)-(332, 25), (296, 8)-(333, 26).
  const uint8_t frame = kBase + 2;
  for (int x = 297; x <= 332; ++x) want.Set(x, 9, frame), want.Set(x, 25, frame);
  for (int y = 9; y <= 25; ++y) want.Set(297, y, frame), want.Set(332, y, frame);
  for (int x = 296; x <= 333; ++x) want.Set(x, 8, frame), want.Set(x, 26, frame);
  for (int y = 8; y <= 26; ++y) want.Set(296, y, frame), want.Set(333, y, frame);
  EXPECT_EQ(Diff(canvas, want), "");
  EXPECT_EQ(canvas.At(296, 8), frame);
  EXPECT_EQ(colour, 1);
}

TEST_F(TextRender, SpanStillOpenAtTheEndDrawsNothing) {
  Canvas canvas(100, 30);
  uint8_t colour = 1;
  app::DrawTextLine(canvas, 20, 5, 639, Bytes({'A', 4, 3, 'B'}), colour, false);
  EXPECT_EQ(Diff(canvas, Reference(100, 30, 5, {{20, 'A', 0, 1}, {28, 'B', 0, 1}})), "");
}

TEST_F(TextRender, FrameReachingPastTheImageKeepsTheOutlineThatFits) {
  Canvas canvas(64, 20);
  uint8_t colour = 1;
  // At y = 1 the outer outline would start on row -1; at x = 0 left is -3.
  app::DrawTextLine(canvas, 8, 1, 639, Bytes({4, 1, 'A', 4, 1}), colour, false);
  app::DrawTextLine(canvas, 0, 3, 639, Bytes({4, 1, 'A', 4, 1}), colour, false);
  EXPECT_EQ(canvas.outside, 0);
  EXPECT_EQ(canvas.At(5, 0), kBase + 1);  // the inner outline of the first frame
}

// The oracle of the cut: glyph bits in drawing order, each plotted while the
// last plotted x is within max_x.
Canvas Clipped(uint16_t w, uint16_t h, const std::vector<Placed>& glyphs, uint16_t max_x,
               bool shadow) {
  Canvas c(w, h);
  bool stop = false;
  for (const Placed& p : glyphs) {
    const uint8_t* rows = app::FontGlyph(p.font, p.glyph);
    for (int k = 0; k < 16 && !stop; ++k)
      for (int m = 0; m < 8 && !stop; ++m)
        if (rows[k] & (0x80 >> m)) {
          if (shadow) c.Set(p.x + m + 1, k + 1, kShadow);
          c.Set(p.x + m, k, p.colour);
          stop = p.x + m > max_x;
        }
  }
  return c;
}

TEST_F(TextRender, ClippingCutsAfterTheFirstPixelBeyondMaxX) {
  struct Case {
    const char* name;
    uint16_t x;
    uint16_t max_x;
    bool shadow;
  } cases[] = {
      {"inside", 0, 639, false},
      {"cut in the second glyph", 0, 11, false},
      {"cut with shadow", 0, 11, true},
      {"cut at the first glyph's edge", 0, 7, true},
      {"a pixel on max_x is not beyond it", 0, 5, false},
      {"start beyond max_x: one pixel", 40, 20, false},
  };
  for (const Case& c : cases) {
    Canvas canvas(96, 20);
    uint8_t colour = 1;
    app::DrawTextLine(canvas, c.x, 0, c.max_x, "MWMW", colour, c.shadow);
    std::vector<Placed> glyphs;
    for (int i = 0; i < 4; ++i)
      glyphs.push_back({uint16_t(c.x + 8 * i), uint8_t(i % 2 ? 'W' : 'M'), 0, 1});
    EXPECT_EQ(Diff(canvas, Clipped(96, 20, glyphs, c.max_x, c.shadow)), "") << c.name;
  }
  Canvas one(96, 20);
  uint8_t colour = 1;
  app::DrawTextLine(one, 40, 0, 20, "MW", colour, false);
  EXPECT_EQ(one.CountOf(1), 1u);
}

TEST_F(TextRender, ShadowGoesUnderTheGlyph) {
  Canvas plain(32, 20), shadowed(32, 20);
  uint8_t colour = 1;
  app::DrawTextLine(plain, 0, 0, 639, "H", colour, false);
  app::DrawTextLine(shadowed, 0, 0, 639, "H", colour, true);
  EXPECT_EQ(Diff(plain, Reference(32, 20, 0, {{0, 'H', 0, 1}})), "");
  EXPECT_EQ(plain.CountOf(kShadow), 0u);
  EXPECT_EQ(Diff(shadowed, Reference(32, 20, 0, {{0, 'H', 0, 1}}, true)), "");
  EXPECT_GT(shadowed.CountOf(kShadow), 0u);
  EXPECT_EQ(shadowed.CountOf(1), plain.CountOf(1));  // glyph pixels cover their shadows
}

TEST_F(TextRender, NothingOutsideTheTarget) {
  // Lines that run off every edge, at 16-bit wrap-around origins.
  const std::string line = Words(60, 8) + Bytes({4, 1, 'A', 4, 2});
  for (uint16_t x : {0, 60, 65530})
    for (uint16_t y : {0, 30, 65535}) {
      Canvas canvas(64, 40);
      uint8_t colour = 1;
      app::DrawTextLine(canvas, x, y, 65535, line, colour, true);
      app::DrawMenuText(canvas, x, y, line, colour, true);
      EXPECT_EQ(canvas.outside, 0) << x << "," << y;
    }
}

TEST_F(TextRender, EveryByteFirstInTheMiddleAndLast) {
  // Lines of 1, 2, 46 and 255 bytes of a filler with one byte b at the start,
  // the middle or the end: codes without their parameter, faces past 5 and
  // frames off the edge must stay on the image (the sanitizers watch the
  // string reads).
  for (size_t length : {1, 2, 46, 255}) {
    for (int b = 0; b < 256; ++b) {
      for (size_t at : {size_t{0}, length / 2, length - 1}) {
        std::string line(length, ' ');
        for (size_t i = 0; i < length; i += 3) line[i] = i % 2 ? 4 : 'i';
        line[at] = static_cast<char>(b);
        Canvas canvas(40, 24);
        uint8_t colour = 1;
        app::Reader().CurrentFont = static_cast<uint8_t>(b % 7);  // 6: a face past the table
        app::DrawTextLine(canvas, 2, 1, 30, line, colour, true);
        app::DrawMenuText(canvas, 2, 1, line, colour, true);
        ASSERT_EQ(canvas.outside, 0) << "length " << length << " byte " << b << " at " << at;
      }
    }
  }
}

}  // namespace
