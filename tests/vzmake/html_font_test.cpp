// vzmake html's web fonts: read back with a small TrueType reader, every
// glyph fills exactly the pixels of the reader's bitmap, and the character
// map follows code page 437.
#include "tools/vzmake/html/html_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/font_table.h"
#include "platform/dos/cp437.h"

namespace {

// Outline coordinates are in font units; dividing by this gives pixels.
constexpr int kUnit = vzmake::FontUnitsPerPixel;

// Keeps the whole font and finds tables by their directory entries. Offsets are used as the font
// gives them, so it has to be well formed; a table that is absent makes at() throw, which is why
// the test asks Has first.
class TrueType {
 public:
  explicit TrueType(std::vector<uint8_t> bytes) : f_(std::move(bytes)) {
    const int tables = U16(4);
    for (int i = 0; i < tables; ++i) {
      // The directory follows a 12-byte header in records of 16 bytes: tag, checksum, offset,
      // length. Record 1 therefore starts at byte 28.
      const size_t at = 12 + 16 * static_cast<size_t>(i);
      tables_[std::string(f_.begin() + at, f_.begin() + at + 4)] = {U32(at + 8), U32(at + 12)};
      checksums_[std::string(f_.begin() + at, f_.begin() + at + 4)] = U32(at + 4);
    }
  }

  bool Has(const std::string& tag) const { return tables_.count(tag) != 0; }
  uint32_t Sum(uint32_t at, uint32_t length) const {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; i += 4) {
      uint32_t word = 0;
      // Bytes past the length count as 0, so a table of 5 bytes adds its last byte as the top byte
      // of a second word. The sum wraps at 32 bits, as TrueType checksums do.
      for (uint32_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? f_[at + i + k] : 0);
      sum += word;
    }
    return sum;
  }
  // Every table's recorded checksum (head's taken without its adjustment).
  bool TableSumsMatch() const {
    for (const auto& [tag, place] : tables_) {
      uint32_t sum = Sum(place.first, place.second);
      // The adjustment sits at offset 8, a multiple of 4, so it went into the sum as one whole
      // word and can be subtracted again.
      if (tag == "head") sum -= U32(place.first + 8);
      if (sum != checksums_.at(tag)) return false;
    }
    return true;
  }
  uint32_t WholeSum() const { return Sum(0, static_cast<uint32_t>(f_.size())); }
  int Int(const std::string& tag, size_t offset) const {
    return static_cast<int16_t>(U16(tables_.at(tag).first + offset));
  }

  // The glyph of a character through the format 4 subtable.
  int GlyphOf(char32_t c) const {
    // Takes the subtable of the first encoding record, whose offset is at byte 8 of cmap, and
    // reads it as format 4 without checking.
    const uint32_t sub = tables_.at("cmap").first + U32(tables_.at("cmap").first + 8);
    const int segments = U16(sub + 6) / 2;
    for (int s = 0; s < segments; ++s) {
      // Two bytes of padding separate the end codes from the start codes, hence 14 for the one
      // array and 16 for those after it.
      const int end = U16(sub + 14 + 2 * s), start = U16(sub + 16 + 2 * segments + 2 * s);
      const int delta = U16(sub + 16 + 4 * segments + 2 * s);
      if (static_cast<int>(c) >= start && static_cast<int>(c) <= end) {
        // Deltas work modulo 65536: character 0x20 with delta 0xFFE1 gives 0x10001, masked to
        // glyph 1. The range offsets are not read, so this holds only for segments that map by
        // delta alone.
        return (static_cast<int>(c) + delta) & 0xFFFF;
      }
    }
    return 0;
  }

  // The glyph's contours filled, as 16 rows of 8 pixels: each contour must
  // be an axis-aligned rectangle on whole pixels.
  std::vector<uint8_t> Rows(int glyph, bool& rectangles) const {
    std::vector<uint8_t> rows(16, 0);
    rectangles = true;
    const uint32_t loca = tables_.at("loca").first, glyf = tables_.at("glyf").first;
    // The offsets are read as 4 bytes each, and a glyph ends where the next begins. Equal offsets
    // mean no outline, as for a space.
    const uint32_t at = glyf + U32(loca + 4 * glyph), end = glyf + U32(loca + 4 * glyph + 4);
    if (at == end) return rows;
    const int contours = U16(at);
    // The last contour's entry is the index of its last point: 7 for two rectangles, so 8 points.
    const int points = U16(at + 10 + 2 * (contours - 1)) + 1;
    const uint32_t flags = at + 10 + 2 * contours + 2 + U16(at + 10 + 2 * contours);
    std::vector<int> xs(points), ys(points);
    int x = 0, y = 0;
    for (int p = 0; p < points; ++p) {
      // Flag 1 is an on-curve point with 2-byte deltas and no repeats. The x deltas then start
      // right after the flags and the y deltas 2 * points later; with other flags these positions
      // would be wrong.
      if (f_[flags + p] != 0x01) rectangles = false;
      xs[p] = x += static_cast<int16_t>(U16(flags + points + 2 * p));
      ys[p] = y += static_cast<int16_t>(U16(flags + 3 * points + 2 * p));
    }
    if (points != 4 * contours) rectangles = false;
    for (int c = 0; rectangles && c < contours; ++c) {
      const int* px = &xs[4 * c];
      const int* py = &ys[4 * c];
      // The points must run bottom left, top left, top right, bottom right; the fill below takes
      // its limits from points 0, 1 and 2.
      if (px[0] != px[1] || px[2] != px[3] || py[1] != py[2] || py[0] != py[3] || px[0] % kUnit ||
          px[2] % kUnit || py[0] % kUnit || py[1] % kUnit) {
        rectangles = false;
      }
      for (int row = py[0] / kUnit; row < py[1] / kUnit; ++row) {
        for (int col = px[0] / kUnit; col < px[2] / kUnit; ++col) {
          // Outline rows count up from the baseline, bitmap rows down from the top. A rectangle
          // over columns 0-1 of row 3 sets 0xC0 in rows[12].
          rows[15 - row] = static_cast<uint8_t>(rows[15 - row] | (0x80 >> col));
        }
      }
    }
    return rows;
  }

 private:
  int U16(size_t at) const { return f_[at] << 8 | f_[at + 1]; }
  uint32_t U32(size_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }

  std::vector<uint8_t> f_;
  std::map<std::string, std::pair<uint32_t, uint32_t>> tables_;
  std::map<std::string, uint32_t> checksums_;
};

TEST(HtmlFont, EveryGlyphFillsTheReadersPixels) {
  for (uint8_t face = 0; face < app::FontCount; ++face) {
    const TrueType font(vzmake::BitmapFaceTtf(face, "vz" + std::to_string(face)));
    for (const char* tag :
         {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"}) {
      ASSERT_TRUE(font.Has(tag)) << tag;
    }
    EXPECT_TRUE(font.TableSumsMatch()) << "face " << int(face);
    // A TrueType file's head adjustment is chosen to make the whole file add up to this constant,
    // so the check covers the header and directory too.
    EXPECT_EQ(font.WholeSum(), 0xB1B0AFBAu) << "face " << int(face);
    EXPECT_EQ(font.Int("head", 18), 16 * kUnit);  // unitsPerEm: 16 pixels
    EXPECT_EQ(font.Int("hhea", 4), 16 * kUnit);   // ascender: the whole cell
    EXPECT_EQ(font.Int("hhea", 6), 0);            // descender
    for (int b = 32; b < 256; ++b) {
      const char32_t c = platform::Cp437ToUnicode(static_cast<uint8_t>(b));
      const int glyph = font.GlyphOf(c);
      // Glyph 0 stands for a missing character, so GlyphOf returning it means the map has a gap.
      ASSERT_NE(glyph, 0) << "byte " << b;
      bool rectangles = false;
      const std::vector<uint8_t> rows = font.Rows(glyph, rectangles);
      EXPECT_TRUE(rectangles) << "byte " << b;
      const uint8_t* bitmap = app::FontGlyph(face, static_cast<uint8_t>(b));
      EXPECT_EQ(rows, std::vector<uint8_t>(bitmap, bitmap + 16))
          << "face " << int(face) << " byte " << b;
    }
    // U+263A is what code page 437 shows for byte 1, below the range the loop covers.
    EXPECT_EQ(font.GlyphOf(U'\u263a'), 0) << "control bytes are never shown";
  }
}

TEST(HtmlFont, TheSameFaceGivesTheSameBytesAndFacesDiffer) {
  EXPECT_EQ(vzmake::BitmapFaceTtf(2, "vz2"), vzmake::BitmapFaceTtf(2, "vz2"));
  // Both calls pass the same name, so the difference must come from the face's pixels.
  EXPECT_NE(vzmake::BitmapFaceTtf(2, "vz2"), vzmake::BitmapFaceTtf(3, "vz2"));
}

}  // namespace
