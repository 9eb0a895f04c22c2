// Reading PSF console fonts: both versions, their Unicode tables, and the
// files the generator must refuse.
#include "tools/fontgen/psf_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {
namespace {

using Bytes = std::vector<uint8_t>;

// Glyph g has every row equal to g + 1 (so each is told apart).
void AppendGlyphs(Bytes& b, size_t count) {
  for (size_t g = 0; g < count; ++g)
    for (int r = 0; r < 16; ++r) b.push_back(static_cast<uint8_t>(g + 1));
}

void Le16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void Le32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// 256 glyphs; glyph 1 is 'A' and U+263A, glyph 2 is U+00E9 and, inside a
// sequence, 'B'; every other glyph has no characters.
Bytes Psf1(uint8_t mode = 0x02, uint8_t height = 16) {
  Bytes b{0x36, 0x04, mode, height};
  AppendGlyphs(b, (mode & 1) ? 512 : 256);
  for (size_t g = 0; g < ((mode & 1) ? 512u : 256u); ++g) {
    if (g == 1) Le16(b, 'A'), Le16(b, 0x263A);
    if (g == 2) Le16(b, 0x00E9), Le16(b, 0xFFFE), Le16(b, 'B'), Le16(b, 0x0301);
    Le16(b, 0xFFFF);
  }
  return b;
}

Bytes Psf2(uint32_t width = 8, uint32_t flags = 1) {
  Bytes b{0x72, 0xB5, 0x4A, 0x86};
  Le32(b, 0);      // version
  Le32(b, 32);     // header size
  Le32(b, flags);  // 1: Unicode table
  Le32(b, 3);      // glyphs
  Le32(b, 16);     // bytes per glyph
  Le32(b, 16);     // height
  Le32(b, width);
  AppendGlyphs(b, 3);
  b.push_back(0xFF);                                                            // glyph 0: none
  for (int c : {0x41, 0xE2, 0x98, 0xBA}) b.push_back(static_cast<uint8_t>(c));  // 'A', U+263A
  b.push_back(0xFF);
  for (int c : {0xC3, 0xA9, 0xFE, 0x42, 0xFF})
    b.push_back(static_cast<uint8_t>(c));  // U+00E9, then a sequence
  return b;
}

TEST(PsfFont, BothVersionsMapCharactersToGlyphs) {
  for (const Bytes& bytes : {Psf1(), Psf2()}) {
    PsfFont font;
    std::string error;
    ASSERT_TRUE(ParsePsf(bytes, font, error)) << error;
    ASSERT_TRUE(font.Find('A'));
    EXPECT_EQ((*font.Find('A'))[0], 2);  // glyph 1
    EXPECT_EQ((*font.Find(U'\u263A'))[15], 2);
    EXPECT_EQ((*font.Find(U'\u00E9'))[0], 3);
    EXPECT_FALSE(font.Find('B')) << "characters inside a sequence are not the glyph's";
    EXPECT_FALSE(font.Find('Z'));
  }
}

TEST(PsfFont, FiveHundredTwelveGlyphs) {
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(Psf1(0x03), font, error)) << error;
  EXPECT_EQ(font.glyphs.size(), 512u);
}

TEST(PsfFont, RefusesWhatCannotBeAFace) {
  Bytes cut = Psf1();
  cut.resize(cut.size() - 3);
  Bytes cut_glyphs = Psf2();
  cut_glyphs.resize(40);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"not a font", {'P', 'K', 3, 4}, "not a PSF font"},
      {"empty", {}, "not a PSF font"},
      {"no table", Psf1(0x00), "no Unicode table"},
      {"8 x 14", Psf1(0x02, 14), "not 16 rows"},
      {"table cut short", cut, "Unicode table cut short"},
      {"header only", {0x36, 0x04, 0x02}, "header cut short"},
      {"PSF2 9 wide", Psf2(9), "not 8 pixels wide"},
      {"PSF2 no table", Psf2(8, 0), "no Unicode table"},
      {"PSF2 glyphs cut short", cut_glyphs, "glyph data cut short"},
  };
  for (const Case& c : cases) {
    PsfFont font;
    std::string error;
    EXPECT_FALSE(ParsePsf(c.bytes, font, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(PsfFont, MissingFileNamesThePath) {
  PsfFont font;
  std::string error;
  EXPECT_FALSE(LoadPsf("/nonexistent/font.psf.gz", font, error));
  EXPECT_NE(error.find("/nonexistent/font.psf.gz"), std::string::npos) << error;
}

}  // namespace
}  // namespace fontgen
