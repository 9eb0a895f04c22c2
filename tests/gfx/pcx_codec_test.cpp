// Run-length coding of PCX rows, without files or images.
#include "gfx/pcx_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfx/pcx_header.h"

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks the run-length coding of single rows in both directions and the byte layout of the
// header, all in memory. Encode hands a row to EncodePcxRow, Decode drives a PcxLineDecoder over a
// whole input, and the random trials join the two into a round trip. A decoder gets StartLine
// before each line, and Feed tells how many bytes it took, so the caller goes on from there. The
// last tests look at complete output of EncodePcx and at the functions that build, write and read
// a header.
Bytes Encode(const Bytes& row) {
  Bytes out;
  EncodePcxRow(row, out);
  return out;
}

Bytes Repeat(std::size_t n, uint8_t value) { return Bytes(n, value); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Decodes `lines` lines of `width` bytes from one input, in one piece.
std::vector<Bytes> Decode(const Bytes& input, std::size_t width, std::size_t lines) {
  std::vector<Bytes> out;
  Bytes line(width);
  // The decoder fills `line` in place, so the vector must keep its size and storage while the
  // decoder is in use. Each finished line is copied into `out` before the next one overwrites it.
  PcxLineDecoder decoder(line);
  std::span<const uint8_t> rest(input);
  for (std::size_t i = 0; i < lines; ++i) {
    decoder.StartLine();
    // Feed stops once the line is full, even with input left over. Dropping just the bytes it took
    // makes the next line start at the first unused byte.
    rest = rest.subspan(decoder.Feed(rest));
    EXPECT_TRUE(decoder.LineFull()) << "line " << i;
    out.push_back(line);
  }
  return out;
}

struct EncodeCase {
  const char* name;
  Bytes row;
  Bytes encoded;
};

class EncodeRow : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeRow, GivesTheToolkitsBytes) { EXPECT_EQ(Encode(GetParam().row), GetParam().encoded); }

// A count byte is 0xC0 plus a length of at most 63, so 100 equal bytes split into 63 (0xFF) and 37
// (0xE5). A single byte from 0xC0 up needs a count of one, or it would be read as a count itself.
// Also pinned: a high pair inside a row becomes two counts of one but a single pair at the row's
// end, and a last byte that differs from its neighbour gets a count even when it is low.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeRow,
    ::testing::Values(
        EncodeCase{"Hundred", Repeat(100, 0x11), {0xFF, 0x11, 0xE5, 0x11}},
        EncodeCase{"SixtyFour", Repeat(64, 0x22), {0xFF, 0x22, 0xC1, 0x22}},
        EncodeCase{"SixtyThree", Repeat(63, 0x22), {0xFF, 0x22}},
        EncodeCase{"HighSingle", {0x05, 0xC5, 0x07}, {0x05, 0xC1, 0xC5, 0xC1, 0x07}},
        EncodeCase{"HighPairMidRow", {0xC5, 0xC5, 0x01}, {0xC1, 0xC5, 0xC1, 0xC5, 0xC1, 0x01}},
        EncodeCase{"HighPairAtEnd", {0xC5, 0xC5}, {0xC2, 0xC5}},
        EncodeCase{"LastDiffers", {9, 9, 9, 4}, {0xC3, 9, 0xC1, 4}},
        EncodeCase{"TwoDifferent", {1, 2}, {0xC1, 1, 0xC1, 2}},
        EncodeCase{"SinglesThenRun", {1, 2, 3, 3}, {1, 2, 0xC2, 3}},
        EncodeCase{"OnePixel", {0x3F}, {0x3F}}, EncodeCase{"OneHighPixel", {0xC0}, {0xC1, 0xC0}},
        EncodeCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs of every length a count byte can hold come out as one pair.
TEST(EncodeRow, RunsOfOneToSixtyThreeAreOnePairAfterALeadByte) {
  for (int n = 1; n <= 63; ++n) {
    // The lead byte stands bare before a run of two or more. With n = 1 the row is just two
    // different bytes, and then both get a count of one.
    const Bytes row = Concat({{0x01}, Repeat(n, 0x30)});
    const Bytes expected =
        n == 1 ? Bytes{0xC1, 0x01, 0xC1, 0x30} : Bytes{0x01, static_cast<uint8_t>(0xC0 | n), 0x30};
    EXPECT_EQ(Encode(row), expected) << "run of " << n;
  }
}

TEST(EncodeRow, NoCountEverExceedsSixtyThreeAndRowsRoundTrip) {
  // The fixed seed gives the same rows on each run, so a failing trial number can be reproduced.
  std::mt19937 random(7);
  for (int trial = 0; trial < 400; ++trial) {
    const std::size_t width = 1 + random() % 300;
    Bytes row(width);
    // Long runs, high bytes and noise in one row.
    for (std::size_t i = 0; i < width; ++i) {
      const uint32_t r = random();
      // One draw in four brings a new byte, taken from bits the test of r does not use; the others
      // repeat the left neighbour, which makes runs of about four on average. Without a draw the
      // first byte is 0xC3, a value that cannot be written bare.
      row[i] = (r % 4 == 0) ? static_cast<uint8_t>(r >> 8) : (i > 0 ? row[i - 1] : 0xC3);
    }
    const Bytes encoded = Encode(row);
    for (std::size_t i = 0; i < encoded.size(); ++i) {
      // The value after a count must be stepped over, because it may have both top bits set too:
      // in C1 C5 the C5 is a pixel, not a count of five.
      if ((encoded[i] & 0xC0) == 0xC0) {
        EXPECT_LE(encoded[i] & 0x3F, 63);
        ++i;  // skip the value
      }
    }
    EXPECT_EQ(Decode(encoded, width, 1).at(0), row) << "trial " << trial;
  }
}

TEST(DecodeLine, RunPastTheLineEndIsCutAndTheNextLineStartsAfterIt) {
  // Line 1: a run of 5 for a 3-byte line; line 2 starts with the next byte.
  const std::vector<Bytes> lines = Decode({0xC5, 0x07, 0x01, 0x02, 0x03}, 3, 2);
  EXPECT_EQ(lines[0], (Bytes{7, 7, 7}));
  // Two of the five sevens do not fit. They are dropped and not carried over, or this line would
  // begin 7, 7.
  EXPECT_EQ(lines[1], (Bytes{1, 2, 3}));
}

TEST(DecodeLine, CountAndValueSplitBetweenTwoPieces) {
  Bytes line(4);
  PcxLineDecoder decoder(line);
  decoder.StartLine();
  const Bytes first{0x09, 0xC3};
  const Bytes second{0x44};
  // The count 0xC3 is taken although its value has not come yet, so 2 bytes are used while only
  // 0x09 is written. The decoder keeps the count of three until the next Feed; StartLine is not
  // called in between.
  EXPECT_EQ(decoder.Feed(first), 2u);
  EXPECT_FALSE(decoder.LineFull());
  EXPECT_EQ(decoder.Feed(second), 1u);
  EXPECT_TRUE(decoder.LineFull());
  EXPECT_EQ(line, (Bytes{0x09, 0x44, 0x44, 0x44}));
}

TEST(DecodeLine, CountZeroWritesNothing) {
  // The pair C0 55 is still read as count and value. The 0x55 is consumed without being stored,
  // and the line is filled by the two bytes after it.
  EXPECT_EQ(Decode({0xC0, 0x55, 0x01, 0x02}, 2, 1).at(0), (Bytes{1, 2}));
}

TEST(DecodeLine, StopsAtTheEndOfTheInputWithThePartFilled) {
  Bytes line(6);
  PcxLineDecoder decoder(line);
  decoder.StartLine();
  const Bytes input{0xC2, 0x05, 0xC9};  // the last count has no value
  // All three bytes count as used: C2 05 fills two places, and C9 waits for a value without
  // changing Filled.
  EXPECT_EQ(decoder.Feed(input), 3u);
  EXPECT_FALSE(decoder.LineFull());
  EXPECT_EQ(decoder.Filled(), 2u);
}

TEST(EncodePcx, HeaderRowsAndPaletteBlock) {
  const Bytes pixels{1, 1, 1, 2, 2, 2};
  Bytes palette(768);
  palette[3] = 0xAB;
  const Bytes file = EncodePcx(3, 2, pixels, palette);
  // The header takes 128 bytes, each row of three equal pixels takes one pair (4 bytes together),
  // and the palette block is a marker byte plus 768 colour bytes.
  ASSERT_EQ(file.size(), 128u + 4u + 769u);
  const PcxHeader h = ParsePcxHeader(std::span<const uint8_t, 128>(file.data(), 128));
  EXPECT_EQ(h.Manufacturer, 10);
  EXPECT_EQ(h.Version, 5);
  EXPECT_EQ(h.Encoding, 1);
  EXPECT_EQ(h.BitsPerPixel, 8);
  EXPECT_EQ(h.Xmin, 0);
  EXPECT_EQ(h.Ymin, 0);
  // Xmax and Ymax are the last column and row, not the size, so 3 x 2 pixels give 2 and 1.
  EXPECT_EQ(h.Xmax, 2);
  EXPECT_EQ(h.Ymax, 1);
  EXPECT_EQ(h.Planes, 1);
  EXPECT_EQ(h.BytesPerLine, 3);
  EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 132), (Bytes{0xC3, 1, 0xC3, 2}));
  EXPECT_EQ(file[132], 12);
  // The marker 12 sits at 132, so palette byte i is at 133 + i. The bytes go in as given, without
  // scaling.
  EXPECT_EQ(file[132 + 1 + 3], 0xAB);
}

TEST(EncodePcx, WithoutPaletteEndsAfterTheRows) {
  const Bytes file = EncodePcx(2, 1, Bytes{5, 6}, {});
  EXPECT_EQ(Bytes(file.begin() + 128, file.end()), (Bytes{0xC1, 5, 0xC1, 6}));
}

TEST(EncodePcx, TooFewPixelsIsRefused) {
  // A 4 x 4 picture needs 16 pixels; 15 is the nearest size that must throw.
  EXPECT_THROW(EncodePcx(4, 4, Bytes(15), {}), std::invalid_argument);
}

TEST(PcxHeader, FieldsAreLittleEndianAtTheirOffsets) {
  PcxHeader h = MakePcxHeader(0x1234, 0x0102);
  // Xmin is set after the header is made and does not alter the Xmax already worked out. Its two
  // bytes differ, so a swapped order would show.
  h.Xmin = 0xA1B2;
  const PcxHeaderBytesArray bytes = SerializePcxHeader(h);
  EXPECT_EQ(bytes[4], 0xB2);
  EXPECT_EQ(bytes[5], 0xA1);
  EXPECT_EQ(bytes[8], 0x33);  // Xmax = w - 1 = 0x1233
  EXPECT_EQ(bytes[9], 0x12);
  EXPECT_EQ(bytes[10], 0x01);  // Ymax = 0x0101
  EXPECT_EQ(bytes[11], 0x01);
  EXPECT_EQ(bytes[65], 1);
  EXPECT_EQ(bytes[66], 0x34);
  EXPECT_EQ(bytes[67], 0x12);
  const PcxHeader back = ParsePcxHeader(bytes);
  EXPECT_EQ(back.Xmin, 0xA1B2);
  EXPECT_EQ(back.BytesPerLine, 0x1234);
}

// The caller block's first byte is its length: up to 48 bytes go to offset
// 16, the next up to 58 to offset 70, so 106 bytes at most survive.
TEST(PcxHeader, CallerDataSplitsAcrossTheTwoAreas) {
  Bytes block(120);
  block[0] = 120;
  // For indexes 1 to 119 these values are all different, since 3 and 256 share no factor, so a
  // copy shifted by one place cannot pass.
  for (std::size_t i = 1; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 3);
  PcxHeader h = MakePcxHeader(1, 1);
  PutCallerData(h, block.data());
  const PcxHeaderBytesArray bytes = SerializePcxHeader(h);
  EXPECT_EQ(bytes[16], 120);
  EXPECT_EQ(bytes[16 + 47], block[47]);
  EXPECT_EQ(bytes[64], 0);  // reserved stays
  // From index 48 on, a block byte lies 22 places further in the header: 48 goes to 70 and 105 to
  // 127, the last header byte.
  EXPECT_EQ(bytes[70], block[48]);
  EXPECT_EQ(bytes[127], block[105]);

  Bytes back(120, 0xEE);
  // The call takes no size argument, so the block carries its own length in byte 0, and that is
  // filled in before the call.
  back[0] = 120;
  GetCallerData(h, back.data());
  EXPECT_EQ(Bytes(back.begin(), back.begin() + 106), Bytes(block.begin(), block.begin() + 106));
  // Bytes from 106 on have no place in the header and are left as they were, not zeroed.
  EXPECT_EQ(back[106], 0xEE);
  EXPECT_EQ(back[119], 0xEE);
}

}  // namespace
}  // namespace gfx
