/*
 * Turns the bytes of a PSF1 or PSF2 font into 16-row bitmaps and a map from character to glyph
 * index. LoadPsf unpacks the file and passes the bytes to ParsePsf, which picks a parser by the
 * leading magic bytes. Both parsers check the sizes, copy the bitmaps, then walk the Unicode table
 * behind them, which holds one entry per glyph in glyph order. Find answers from the map that this
 * walk fills.
 */
#include "tools/fontgen/psf_font.h"

#include <zlib.h>

#include <cstring>

#include "platform/byte_order.h"

namespace fontgen {
namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint8_t kPsf1ModeHasSequences = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF;  // ends one glyph's entries
constexpr uint16_t kPsf1SequenceStart = 0xFFFE;

constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasTable = 0x01;
// UTF-8 text never contains the bytes FEh and FFh, so neither marker can be mistaken for part of a
// character.
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2SequenceStart = 0xFE;

using platform::ReadLe32;

// Copies `count` glyphs of `stride` bytes (first 16 rows kept).
void TakeGlyphs(const uint8_t* data, size_t count, size_t stride, PsfFont& font) {
  font.glyphs.assign(count, Glyph{});
  // Reads 16 bytes per glyph whatever the stride, so a caller must first make sure that the stride
  // is at least 16 and that count * stride bytes are there.
  for (size_t g = 0; g < count; ++g) std::memcpy(font.glyphs[g].data(), data + g * stride, 16);
}

// Records a character for a glyph; the first glyph that claims it wins.
void Claim(PsfFont& font, char32_t character, size_t glyph) {
  font.glyph_of.emplace(character, glyph);
}

bool ParsePsf1(const std::vector<uint8_t>& b, PsfFont& font, std::string& error) {
  if (b.size() < 4) return error = "PSF1 header cut short", false;
  const uint8_t mode = b[2];
  font.height = b[3];
  const size_t count = (mode & kPsf1Mode512) ? 512 : 256;
  if (font.height != 16) return error = "glyphs are not 16 rows high", false;
  if (!(mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)))
    return error = "no Unicode table", false;
  // With 512 glyphs the table starts at 4 + 512 * 16 = 8196, with 256 at 4100.
  const size_t table = 4 + count * font.height;
  if (b.size() < table) return error = "glyph data cut short", false;
  TakeGlyphs(b.data() + 4, count, font.height, font);
  size_t pos = table;
  for (size_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (pos + 2 > b.size()) return error = "Unicode table cut short", false;
      const uint16_t v = static_cast<uint16_t>(b[pos] | b[pos + 1] << 8);
      pos += 2;
      if (v == kPsf1Separator) break;
      if (v == kPsf1SequenceStart) in_sequence = true;
      // What follows a sequence start, up to the separator, are parts of character combinations.
      // Claiming them would let a plain letter find the glyph of a combination.
      if (!in_sequence) Claim(font, v, g);
    }
  }
  return true;
}

// One UTF-8 character at b[pos]; advances pos. Invalid bytes give U+FFFD.
char32_t NextUtf8(const std::vector<uint8_t>& b, size_t& pos, size_t end) {
  const uint8_t lead = b[pos++];
  int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload: E2 96 88 has extra = 2, so E2h & 0Fh = 2, then 96h and
  // 88h add six bits each, giving U+2588.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks a character is not consumed, so a separator right after a truncated one
    // still ends the glyph's entry.
    if (pos >= end || (b[pos] & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (b[pos++] & 0x3F);
  }
  return c;
}

bool ParsePsf2(const std::vector<uint8_t>& b, PsfFont& font, std::string& error) {
  if (b.size() < 32) return error = "PSF2 header cut short", false;
  const uint32_t header_size = ReadLe32(&b[8]);
  const uint32_t flags = ReadLe32(&b[12]);
  const uint32_t count = ReadLe32(&b[16]);
  const uint32_t stride = ReadLe32(&b[20]);
  font.height = ReadLe32(&b[24]);
  const uint32_t width = ReadLe32(&b[28]);
  if (width != 8) return error = "glyphs are not 8 pixels wide", false;
  if (font.height != 16 || stride != 16) return error = "glyphs are not 16 rows high", false;
  if (!(flags & kPsf2HasTable)) return error = "no Unicode table", false;
  // The order matters: stride is already known to be 16, and header_size is compared before the
  // subtraction, which would otherwise wrap. Dividing instead of multiplying avoids a 32-bit
  // overflow.
  if (count > 65536 || header_size > b.size() || (b.size() - header_size) / stride < count)
    return error = "glyph data cut short", false;
  TakeGlyphs(b.data() + header_size, count, stride, font);
  size_t pos = header_size + size_t{count} * stride;
  for (size_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (pos >= b.size()) return error = "Unicode table cut short", false;
      if (b[pos] == kPsf2Separator) {
        ++pos;
        break;
      }
      if (b[pos] == kPsf2SequenceStart) {
        ++pos;
        in_sequence = true;
        continue;
      }
      const char32_t c = NextUtf8(b, pos, b.size());
      if (!in_sequence) Claim(font, c, g);
    }
  }
  return true;
}

}  // namespace

std::optional<Glyph> PsfFont::Find(char32_t character) const {
  auto it = glyph_of.find(character);
  if (it == glyph_of.end()) return std::nullopt;
  return glyphs[it->second];
}

bool ParsePsf(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
  // Drops what an earlier parse left behind. After a failure the font may still be partly filled.
  font = PsfFont{};
  if (bytes.size() >= 2 && std::memcmp(bytes.data(), kPsf1Magic, 2) == 0)
    return ParsePsf1(bytes, font, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPsf2Magic, 4) == 0)
    return ParsePsf2(bytes, font, error);
  error = "not a PSF font";
  return false;
}

bool LoadPsf(const std::string& path, PsfFont& font, std::string& error) {
  // gzread passes plain files through unchanged.
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return error = path + ": cannot open", false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  int n = 0;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // Zero is the normal end of the data, a negative count an error. The file is closed before
  // either outcome returns.
  const bool failed = n < 0;
  gzclose(file);
  if (failed) return error = path + ": damaged gzip data", false;
  if (!ParsePsf(bytes, font, error)) return error = path + ": " + error, false;
  return true;
}

}  // namespace fontgen
