// The glyph transforms and how a face is put together from its sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/fontgen/face_recipes.h"
#include "tools/fontgen/glyph_transforms.h"

namespace fontgen {
namespace {

// A glyph from up to 16 rows of '#' and '.'; missing rows are clear.
Glyph FromRows(std::initializer_list<const char*> rows) {
  // Starts with all rows clear. Each string must have at least 8 characters, since the loop reads
  // 8 without looking for the end; the first one becomes bit 0x80, the leftmost pixel.
  Glyph g{};
  int r = 0;
  for (const char* row : rows) {
    for (int m = 0; m < 8; ++m)
      if (row[m] == '#') g[r] |= static_cast<uint8_t>(0x80 >> m);
    ++r;
  }
  return g;
}

// The reverse of FromRows for the first `count` rows, so that a failed comparison prints the
// glyphs as pictures.
std::string Rows(const Glyph& g, int count) {
  std::string s;
  for (int r = 0; r < count; ++r) {
    for (int m = 0; m < 8; ++m) s += (g[r] >> (7 - m)) & 1 ? '#' : '.';
    s += '\n';
  }
  return s;
}

// A run of exactly two pixels loses its right one, while runs of one, three or six stay whole. In
// the last row "##.###.#" only the leading pair changes.
TEST(GlyphTransforms, ThinKeepsBarsAndSingleStems) {
  const Glyph g = FromRows({"##..##..", "######..", "#.#.#...", "##.###.#"});
  EXPECT_EQ(Rows(Thin(g), 4),
            "#...#...\n"
            "######..\n"
            "#.#.#...\n"
            "#..###.#\n");
}

TEST(GlyphTransforms, SlantLeansTopRightAndBottomLeft) {
  Glyph g{};
  g.fill(0x18);  // a stem in columns 3-4
  const Glyph s = Slant(g);
  for (int r = 0; r < 16; ++r) {
    // 0x18 moved one pixel right is 0x0C (rows 0-4) and one pixel left is 0x30 (rows 9-15); rows
    // 5-8 stay in place.
    const uint8_t want = r < 5 ? 0x0C : r < 9 ? 0x18 : 0x30;
    EXPECT_EQ(s[r], want) << "row " << r;
  }
}

TEST(GlyphTransforms, RoundCornersCutsBoxCornersButNotDots) {
  // The box's top and bottom bars lose both end pixels. The 2 x 2 dot below the clear row has
  // corners too, but must keep all four pixels.
  const Glyph box = FromRows(
      {"######..", "#....#..", "#....#..", "######..", "........", "##......", "##......"});
  EXPECT_EQ(Rows(RoundCorners(box), 7),
            ".####...\n"
            "#....#..\n"
            "#....#..\n"
            ".####...\n"
            "........\n"
            "##......\n"
            "##......\n");
}

// A font that has exactly the given characters, each glyph a single row.
PsfFont FontWith(std::initializer_list<std::pair<char32_t, uint8_t>> glyphs) {
  PsfFont font;
  font.height = 16;
  for (auto [character, row] : glyphs) {
    Glyph g{};
    g[5] = row;
    // The size before push_back is the index the new glyph is about to get, so this line has to
    // come first.
    font.glyph_of[character] = font.glyphs.size();
    font.glyphs.push_back(g);
  }
  return font;
}

// Every character of the Basic Multilingual Plane but 'A', each drawn as
// one row (`row`) = 0x3C.
PsfFont AllButA(int row = 5) {
  PsfFont font = FontWith({});
  // Starts at 1, so U+0001 gets glyph 0.
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c == 'A') continue;
    Glyph g{};
    g[row] = 0x3C;
    font.glyph_of[c] = font.glyphs.size();
    font.glyphs.push_back(g);
  }
  return font;
}

TEST(BuildFace, FirstSourceWinsAndFallbacksFillGaps) {
  const PsfFont fallback = AllButA();
  // 'B' is in both fonts with different rows, which shows whose glyph was taken; 'C' is in the
  // fallback alone.
  const PsfFont own = FontWith({{'A', 0x81}, {'B', 0x42}});
  Face face;
  std::string error;
  ASSERT_TRUE(BuildFace({&own, &fallback}, Transform::None, face, error)) << error;
  EXPECT_EQ(face['B'][5], 0x42);
  EXPECT_EQ(face['C'][5], 0x3C);
  // These bytes are blank by rule, not for want of a glyph: the fallback draws a row even for the
  // space character.
  for (int blank : {0, 32, 255}) EXPECT_EQ(face[blank], Glyph{}) << blank;
}

TEST(BuildFace, MissingGlyphNamesTheByte) {
  const PsfFont fallback = AllButA();
  Face face;
  std::string error;
  // The only source lacks 'A', which is byte 41h, and there is no further font to fall back on.
  EXPECT_FALSE(BuildFace({&fallback}, Transform::None, face, error));
  EXPECT_NE(error.find("41h"), std::string::npos) << error;
}

TEST(BuildFace, PointersTakeTheirTwinsAndCellGraphicsStayUntransformed) {
  PsfFont font = AllButA(2);  // row 2 leans one pixel right
  font.glyph_of.erase(U'\u25BA');
  // Lends 'A' the glyph of U+0001, as BuildFace would otherwise fail for the missing character.
  font.glyph_of['A'] = 0;
  Glyph twin{};
  twin[2] = 0x70;
  // Only the twin U+25B6 is left for byte 10h. Its row 0x70 differs from the common 0x3C, so the
  // result shows which glyph was used.
  font.glyph_of[U'\u25B6'] = font.glyphs.size();
  font.glyphs.push_back(twin);
  Face face;
  std::string error;
  ASSERT_TRUE(BuildFace({&font}, Transform::Slant, face, error)) << error;
  EXPECT_EQ(face[0x10][2], 0x38);  // the twin, slanted
  EXPECT_EQ(face[0xC4][2], 0x3C);  // a box line keeps its place
  // An ordinary letter is slanted: 0x3C moved one pixel right is 0x1E.
  EXPECT_EQ(face['B'][2], 0x1E);
}

TEST(BuildFace, RecipesNameSixFacesWithTheirPackages) {
  ASSERT_EQ(FaceRecipes().size(), 6u);
  for (const FaceRecipe& r : FaceRecipes()) {
    ASSERT_FALSE(r.sources.empty()) << r.style;
    // An empty name would leave the message about a missing font without a package to install.
    for (const char* s : r.sources) EXPECT_NE(std::string(PackageOf(s)), "") << s;
  }
  EXPECT_EQ(std::string(PackageOf("spleen-8x16.psfu.gz")), "fonts-spleen");
}

TEST(BuildFontTable, MissingSourceNamesFileAndPackage) {
  std::vector<uint8_t> table;
  std::string error;
  // The directory does not exist, so the failure does not depend on the fonts installed on the
  // machine.
  EXPECT_FALSE(BuildFontTable("/nonexistent-fonts", table, error));
  EXPECT_NE(error.find("/nonexistent-fonts/Uni2-VGA16.psf.gz"), std::string::npos) << error;
  EXPECT_NE(error.find("console-setup-linux"), std::string::npos) << error;
}

}  // namespace
}  // namespace fontgen
