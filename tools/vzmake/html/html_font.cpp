/*
 * Builds a TrueType font in memory from one face of 8 by 16 bitmaps. Each glyph's pixels become
 * rectangles, then contours, and while they are added the glyph data, offsets, bearings and maxima
 * for the other tables are collected. The fixed tables are written after that, since they need the
 * glyph count and the overall bounds. Last come the directory, the padded tables and the checksum
 * over the whole font, which can be set only when every other byte is final.
 */
#include "tools/vzmake/html/html_font.h"

#include <algorithm>
#include <map>
#include <utility>

#include "app/font_table.h"
#include "platform/dos/cp437.h"

namespace vzmake {
namespace {

constexpr int kCellWidth = 8 * FontUnitsPerPixel;
constexpr int kCellHeight = 16 * FontUnitsPerPixel;
constexpr int kFirstByte = 32;  // bytes below are control codes in the pages, never shown

// Big-endian bytes, as every sfnt table is written.
class Bytes {
 public:
  void U8(uint8_t v) { data_.push_back(v); }
  // Keeps the low 16 bits, so a negative value comes out in two's complement as the signed fields
  // need: -2 is written as FF FE.
  void U16(int v) {
    U8(static_cast<uint8_t>(v >> 8));
    U8(static_cast<uint8_t>(v));
  }
  void U32(uint32_t v) {
    U16(static_cast<int>(v >> 16));
    U16(static_cast<int>(v & 0xFFFF));
  }
  void Tag(const char* t) { data_.insert(data_.end(), t, t + 4); }
  void Zeros(size_t n) { data_.insert(data_.end(), n, 0); }
  // The outer remainder turns a padding of 4 into 0: 5 bytes get three zeros, 8 bytes get none.
  void Pad4() { Zeros((4 - data_.size() % 4) % 4); }
  void Append(const std::vector<uint8_t>& v) { data_.insert(data_.end(), v.begin(), v.end()); }
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
  size_t size() const { return data_.size(); }
  std::vector<uint8_t>& data() { return data_; }

 private:
  std::vector<uint8_t> data_;
};

// Adds the data up as big-endian 32-bit words, wrapping on overflow. A short last word is filled
// with zeros, so the sum is the same before and after padding: 01 02 03 04 05 gives 01020304 +
// 05000000 = 06020304.
uint32_t Checksum(const std::vector<uint8_t>& t) {
  uint32_t sum = 0;
  for (size_t i = 0; i < t.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < t.size() ? t[i + k] : 0);
    sum += word;
  }
  return sum;
}

struct Rect {
  int x0, y0, x1, y1;
};

// The glyph's pixel runs as rectangles in font units, y up from the cell's
// bottom (the baseline).
std::vector<Rect> Outline(const uint8_t* rows) {
  std::vector<Rect> rects;
  for (int k = 0; k < 16; ++k) {
    // Bitmap rows run from the top and font coordinates from the bottom, so row 0 starts 15 pixels
    // up and row 15 at the baseline.
    const int bottom = (15 - k) * FontUnitsPerPixel;
    for (int m = 0; m < 8;) {
      if (!(rows[k] & (0x80 >> m))) {
        ++m;
        continue;
      }
      // The leftmost pixel is the highest bit. A row of 3C has pixels 2 to 5 set and gives one
      // rectangle from x 2 to x 6, in pixels.
      const int start = m;
      while (m < 8 && (rows[k] & (0x80 >> m))) ++m;
      rects.push_back(
          {start * FontUnitsPerPixel, bottom, m * FontUnitsPerPixel, bottom + FontUnitsPerPixel});
    }
  }
  return rects;
}

// What the glyphs add up to. AddGlyph must be called in glyph order, because the index into the
// offsets and bearings is the glyph number; the closing offset is appended by the caller.
struct GlyphTables {
  Bytes glyf;
  std::vector<uint32_t> loca;  // numGlyphs + 1 offsets
  std::vector<int> left;       // each glyph's xMin, its left side bearing
  int max_points = 0, max_contours = 0;
  Rect bounds{0, 0, 0, 0};
};

// Each rectangle a clockwise contour of four on-curve points; every
// coordinate a 16-bit delta from the point before.
void AddGlyph(GlyphTables& t, const std::vector<Rect>& rects) {
  t.loca.push_back(static_cast<uint32_t>(t.glyf.size()));
  // A glyph without pixels writes no data, so its offset equals the next one, which marks it as
  // empty in the format.
  if (rects.empty()) {
    t.left.push_back(0);
    return;
  }
  Rect box = rects[0];
  for (const Rect& r : rects) {
    box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
           std::max(box.y1, r.y1)};
  }
  const auto n = static_cast<int>(rects.size());
  Bytes& g = t.glyf;
  g.U16(n);
  g.U16(box.x0);
  g.U16(box.y0);
  g.U16(box.x1);
  g.U16(box.y1);
  // The index of each contour's last point; with four points each these are 3, 7, 11 and so on.
  for (int i = 0; i < n; ++i) g.U16(4 * i + 3);
  g.U16(0);                                    // no instructions
  for (int i = 0; i < 4 * n; ++i) g.U8(0x01);  // on curve, 16-bit x and y
  std::vector<std::pair<int, int>> points;
  for (const Rect& r : rects) {
    points.insert(points.end(), {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}});
  }
  // All x deltas come before all y deltas, and the previous value carries over from one contour to
  // the next. The x values 10, 10, 40, 40 are written as 10, 0, 30, 0.
  int last = 0;
  for (const auto& p : points) g.U16(p.first - std::exchange(last, p.first));
  last = 0;
  for (const auto& p : points) g.U16(p.second - std::exchange(last, p.second));
  g.Pad4();
  t.left.push_back(box.x0);
  t.max_points = std::max(t.max_points, 4 * n);
  t.max_contours = std::max(t.max_contours, n);
  t.bounds = {std::min(t.bounds.x0, box.x0), std::min(t.bounds.y0, box.y0),
              std::max(t.bounds.x1, box.x1), std::max(t.bounds.y1, box.y1)};
}

// Format 4 subtable of Windows Unicode (3, 1): runs of consecutive
// characters on consecutive glyphs share one segment.
std::vector<uint8_t> CmapTable(const std::map<char32_t, int>& glyph_of) {
  std::vector<std::pair<char32_t, char32_t>> segments;  // first, last
  std::vector<int> deltas;
  for (const auto& [code, glyph] : glyph_of) {
    // A segment has one delta for all its characters, so both the code and the glyph must continue
    // the run. Characters 65 and 66 on glyphs 34 and 35 share the delta -31.
    if (!segments.empty() && segments.back().second + 1 == code &&
        static_cast<int>(code) + deltas.back() == glyph) {
      segments.back().second = code;
      continue;
    }
    segments.push_back({code, code});
    deltas.push_back(glyph - static_cast<int>(code));
  }
  // The format requires a last segment that ends at FFFF. Its delta of 1 wraps the sum to 0, the
  // glyph for missing characters.
  segments.push_back({0xFFFF, 0xFFFF});
  deltas.push_back(1);
  const auto count = static_cast<int>(segments.size());
  // The header's search fields need the largest power of two not above the segment count. Five
  // segments give power 4 and log2 2, hence the values 10, 8, 2 and 2 below.
  int power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, ++log2;
  Bytes t;
  t.U16(0);
  t.U16(1);
  t.U16(3);
  t.U16(1);
  // The subtable starts after the 4-byte table header and one 8-byte encoding record.
  t.U32(12);
  t.U16(4);
  // Fourteen header bytes, two bytes of padding between the end and start codes, and four 16-bit
  // values for each segment.
  t.U16(16 + 8 * count);
  t.U16(0);
  t.U16(2 * count);
  t.U16(2 * power);
  t.U16(log2);
  t.U16(2 * count - 2 * power);
  for (const auto& s : segments) t.U16(static_cast<int>(s.second));
  t.U16(0);
  for (const auto& s : segments) t.U16(static_cast<int>(s.first));
  for (int d : deltas) t.U16(d & 0xFFFF);
  // A range offset of zero means that the glyph is simply the character plus the delta, so no
  // glyph array follows.
  for (int i = 0; i < count; ++i) t.U16(0);
  return t.data();
}

std::vector<uint8_t> NameTable(const std::string& family) {
  const std::string full = family + " Regular";
  // Records must be in ascending order of their ids. Id 6 is the PostScript name, which allows no
  // blanks, so the family name must not have any.
  const std::pair<int, std::string> names[] = {
      {1, family}, {2, "Regular"}, {3, family}, {4, full}, {6, family}};
  Bytes records, strings;
  for (const auto& [id, text] : names) {
    records.U16(3);
    records.U16(1);
    records.U16(0x409);
    records.U16(id);
    // Length and offset count bytes, and each character takes two in UTF-16. The offset is taken
    // before the text is added.
    records.U16(static_cast<int>(2 * text.size()));
    records.U16(static_cast<int>(strings.size()));
    for (char c : text) strings.U16(static_cast<uint8_t>(c));  // the names are ASCII
  }
  Bytes t;
  t.U16(0);
  t.U16(static_cast<int>(std::size(names)));
  // The strings follow the 6-byte header and the records: five of 12 bytes put them at 66.
  t.U16(6 + static_cast<int>(records.size()));
  t.Append(records.data());
  t.Append(strings.data());
  return t.data();
}

// The fields have no markers and are found by position alone, so their order and widths must stay
// as they are; version 4 comes to 96 bytes.
std::vector<uint8_t> Os2Table(char32_t last_code) {
  Bytes t;
  t.U16(4);           // version
  t.U16(kCellWidth);  // xAvgCharWidth
  t.U16(400);         // usWeightClass
  t.U16(5);           // usWidthClass
  t.U16(0);           // fsType: installable
  for (int v : {kCellWidth / 2, kCellHeight / 2, 0, 0, kCellWidth / 2, kCellHeight / 2, 0,
                kCellHeight / 2, FontUnitsPerPixel, kCellHeight / 2}) {
    t.U16(v);  // sub- and superscript, strikeout
  }
  t.U16(0);     // sFamilyClass
  t.Zeros(10);  // panose
  t.U32(1);     // ulUnicodeRange1: Basic Latin
  t.Zeros(12);
  t.Tag("VZIN");
  t.U16(0x40 | 0x80);  // fsSelection: regular, use the typographic metrics
  t.U16(kFirstByte);   // usFirstCharIndex
  t.U16(static_cast<int>(last_code));
  t.U16(kCellHeight);          // sTypoAscender
  t.U16(0);                    // sTypoDescender
  t.U16(0);                    // sTypoLineGap
  t.U16(kCellHeight);          // usWinAscent
  t.U16(0);                    // usWinDescent
  t.U32(1);                    // ulCodePageRange1: Latin 1
  t.U32(1u << 31);             // ulCodePageRange2: bit 63, code page 437
  t.U16(kCellHeight / 2);      // sxHeight
  t.U16(kCellHeight * 3 / 4);  // sCapHeight
  t.U16(0);
  t.U16(32);
  t.U16(1);
  return t.data();
}

}  // namespace

std::vector<uint8_t> BitmapFaceTtf(uint8_t face, const std::string& family) {
  // Glyph 0 is the empty .notdef; byte b is glyph b - 31.
  GlyphTables glyphs;
  std::map<char32_t, int> glyph_of;
  // Added first so that it becomes glyph 0. The loop then adds 224 more, 225 in all.
  AddGlyph(glyphs, {});
  for (int b = kFirstByte; b < 256; ++b) {
    AddGlyph(glyphs, Outline(app::FontGlyph(face, static_cast<uint8_t>(b))));
    glyph_of[platform::Cp437ToUnicode(static_cast<uint8_t>(b))] = b - kFirstByte + 1;
  }
  // The end of the last glyph: a glyph's length is the difference between its offset and the next,
  // so there is one offset more than glyphs.
  glyphs.loca.push_back(static_cast<uint32_t>(glyphs.glyf.size()));
  const auto count = static_cast<int>(glyphs.left.size());
  const Rect& box = glyphs.bounds;

  Bytes head;
  head.U32(0x00010000);
  head.U32(0x00010000);
  // Must be zero while the checksums are taken, both this table's own and the one over the whole
  // font.
  head.U32(0);  // checkSumAdjustment, set at the end
  head.U32(0x5F0F3CF5);
  head.U16(0x000B);  // baseline and left side bearing at 0, integer scaling
  // One em is the full cell height, so at a font size of 16 pixels each bitmap pixel covers
  // exactly one.
  head.U16(16 * FontUnitsPerPixel);
  head.Zeros(16);  // created, modified
  for (int v : {box.x0, box.y0, box.x1, box.y1}) head.U16(v);
  head.U16(0);
  head.U16(8);
  head.U16(2);
  head.U16(1);  // long loca offsets
  head.U16(0);

  Bytes hhea;
  hhea.U32(0x00010000);
  for (int v : {kCellHeight, 0, 0, kCellWidth, 0, 0, box.x1, 1, 0, 0, 0, 0, 0, 0, 0}) hhea.U16(v);
  hhea.U16(count);

  Bytes hmtx;
  // Every glyph has the same advance, the empty ones too, which keeps the columns of the pages
  // aligned.
  for (int left : glyphs.left) {
    hmtx.U16(kCellWidth);
    hmtx.U16(left);
  }
  Bytes loca;
  for (uint32_t offset : glyphs.loca) loca.U32(offset);

  Bytes maxp;
  maxp.U32(0x00010000);
  for (int v : {count, glyphs.max_points, glyphs.max_contours, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) {
    maxp.U16(v);
  }
  Bytes post;
  // Version 3 of this table carries no glyph names.
  post.U32(0x00030000);
  post.U32(0);
  post.U16(-FontUnitsPerPixel);
  post.U16(FontUnitsPerPixel);
  post.U32(1);  // monospaced
  post.Zeros(16);

  // The directory must be sorted by tag in byte order, which puts the capitals of "OS/2" first. A
  // new table has to go in at its sorted place.
  const std::pair<const char*, std::vector<uint8_t>> tables[] = {
      {"OS/2", Os2Table(glyph_of.rbegin()->first)},
      {"cmap", CmapTable(glyph_of)},
      {"glyf", glyphs.glyf.data()},
      {"head", head.data()},
      {"hhea", hhea.data()},
      {"hmtx", hmtx.data()},
      {"loca", loca.data()},
      {"maxp", maxp.data()},
      {"name", NameTable(family)},
      {"post", post.data()},
  };
  constexpr int kTables = static_cast<int>(std::size(tables));
  Bytes font;
  font.U32(0x00010000);
  font.U16(kTables);
  // These three values are tied to the number of tables: with ten, the largest power of two is 8,
  // its exponent 3, and the rest 160 - 128 = 32. The first two are fixed numbers and hold for 8 to
  // 15 tables.
  font.U16(128);  // searchRange: 8 tables x 16
  font.U16(3);
  font.U16(kTables * 16 - 128);
  // Data begins after the 12-byte header and ten 16-byte directory records, at 172.
  size_t offset = 12 + 16 * kTables;
  size_t head_at = 0;
  for (const auto& [tag, data] : tables) {
    font.Tag(tag);
    font.U32(Checksum(data));
    font.U32(static_cast<uint32_t>(offset));
    font.U32(static_cast<uint32_t>(data.size()));
    if (std::string(tag) == "head") head_at = offset;
    // Rounds up to a multiple of 4, as Pad4 does when the tables are appended below. Both loops
    // must keep the same order and padding, or the offsets point to the wrong bytes.
    offset += (data.size() + 3) / 4 * 4;
  }
  for (const auto& entry : tables) {
    font.Append(entry.second);
    font.Pad4();
  }
  // The field lies 8 bytes into the head table. The value brings the sum over the finished font to
  // the constant the format demands; the directory keeps the head checksum taken with a zero here.
  font.Put32(head_at + 8, 0xB1B0AFBAu - Checksum(font.data()));
  return std::move(font.data());
}

}  // namespace vzmake
