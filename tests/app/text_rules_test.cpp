/*
 * Feeds literal inputs to the helpers for music file names, text trimming, number reading, the
 * configuration record and device names, and compares what comes back. Where a table of cases is
 * walked, each mismatch prints its input, and the EXPECT checks let the loop go on to the
 * remaining cases. The tests share no variables, so they depend on no order. Strings with a zero
 * byte inside are built with an explicit length, since a plain literal would end at that byte.
 */
#include <gtest/gtest.h>

#include "app/config_record.h"
#include "app/music_scan.h"
#include "app/text_helpers.h"

namespace {

// A match may begin at any place in the list, so TMO and KTM count although neither is an
// extension of its own. A name shorter than three characters is looked up whole, which is why M,
// MO and S3 pass.
TEST(MusicFileName, LastThreeCharactersAreASubstringOfTheExtensionList) {
  struct Case {
    const char* name;
    bool listed;
  } cases[] = {
      {"SONG.MOD", true},    {"SONG.S3M", true},  {"SONG.669", true}, {"SONG.WOW", true},
      {"SONG.OKT", true},    {"SONG.STM", true},  {"SONG.TMO", true}, {"SONG.KTM", true},
      {"M", true},           {"MO", true},        {"SONG.XM", false}, {"SONG.IT", false},
      {"README.TXT", false}, {"SONG.MID", false}, {"S3", true},
  };
  for (const Case& c : cases) EXPECT_EQ(app::IsMusicFileName(c.name), c.listed) << c.name;
}

// The two sides follow different rules: bytes 01h and 1Fh go on the left but stay on the right.
// Three blanks shrink to one, not to an empty string. The literal before "A" is split because
// \x1FA would be read as a single hex escape.
TEST(TrimBoth, KeepsOneByteAndTrimsControlBytesOnTheLeft) {
  struct Case {
    std::string in, both, right;
  } cases[] = {
      {"", "", ""},
      {"   ", " ", " "},
      {"  Texto  ", "Texto", "  Texto"},
      {"\x01\x1F"
       "A",
       "A",
       "\x01\x1F"
       "A"},
      {"A\x01", "A\x01", "A\x01"},  // only blanks are trimmed on the right
      {std::string(1, '\0'), std::string(1, '\0'), std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::TrimBoth(c.in), c.both) << '"' << c.in << '"';
    EXPECT_EQ(app::TrimRight(c.in), c.right) << '"' << c.in << '"';
  }
}

TEST(RightChars, LastNBytesOrAll) {
  struct Case {
    std::string in;
    size_t n;
    std::string out;
  } cases[] = {
      {"MUSICA.MOD", 3, "MOD"}, {"AB", 5, "AB"}, {"ABC", 3, "ABC"},
      {"ABC", 0, ""},           {"", 2, ""},     {std::string("a\0b", 3), 2, std::string("\0b", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(app::RightChars(c.in, c.n), c.out) << c.in << " " << c.n;
}

TEST(UpperCaseString, OnlyAsciiLetters) {
  EXPECT_EQ(app::UpperCaseString("c:\\musica\\Song1.mod"), "C:\\MUSICA\\SONG1.MOD");
  // Code page 437 letters (87h c-cedilla, 82h e-acute) and every other byte stay.
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
  const std::string upper = app::UpperCaseString(all);
  for (int b = 0; b < 256; ++b) {
    const int want = b >= 'a' && b <= 'z' ? b - 32 : b;
    // Without the cast, where char is signed, 87h would compare as -121 against 135.
    EXPECT_EQ(static_cast<uint8_t>(upper[b]), want) << b;
  }
}

// Zero is also the answer for anything unreadable, so callers can't tell "0" from "12a". The range
// is exactly that of int32_t: 2147483647 is read, one more gives 0.
TEST(DecimalOrZero, LeadingBlanksThenDigitsOnly) {
  struct Case {
    const char* in;
    int32_t value;
  } cases[] = {
      {"       1234", 1234},
      {"0", 0},
      {"  -42", -42},
      {"12a", 0},
      {"", 0},
      {"   ", 0},
      {" 2147483647", 2147483647},
      {" 2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"1 2", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(app::DecimalOrZero(c.in), c.value) << c.in;
}

TEST(ConfigRecord, BytesRoundTripInFileOrder) {
  // The nine values all differ, so an Encode that places two fields elsewhere than Decode reads
  // them fails the last check.
  const std::array<uint8_t, 9> bytes{14, 13, 3, 5, 9, 8, 1, 0, 6};
  const app::ConfigRecord r = app::ConfigRecord::Decode(bytes);
  EXPECT_EQ(r.SoundDevice, 14);
  EXPECT_EQ(app::MixRateFromRow(r.MixRateRow), 22000);
  EXPECT_TRUE(r.FilterOn());
  EXPECT_TRUE(r.HalveSamples());
  EXPECT_EQ(r.Encode(), bytes);
}

// The two bytes work in opposite senses: with both at 0 the filter is off and the samples are
// halved.
TEST(ConfigRecord, OnlyOneTurnsTheFilterOnAndOnlyZeroHalves) {
  app::ConfigRecord r;
  r.Filter = 2;
  r.Halve = 1;
  EXPECT_FALSE(r.FilterOn());
  EXPECT_FALSE(r.HalveSamples());
  r.Filter = 0;
  EXPECT_FALSE(r.FilterOn());
}

// Rows count from 1 in steps of 1000, so row 7 gives 9000 + 7 * 1000 = 16000.
TEST(ConfigRecord, MixRateTableRuns10000To22000) {
  EXPECT_EQ(app::MixRateFromRow(1), 10000);
  EXPECT_EQ(app::MixRateFromRow(7), 16000);
  EXPECT_EQ(app::MixRateFromRow(13), 22000);
}

TEST(ConfigRecord, ValidationNamesTheWrongValue) {
  app::ConfigRecord r;
  // An empty result means the record is accepted, as the defaults are; each reset below returns to
  // them so that just one value is wrong at a time.
  EXPECT_FALSE(app::ValidateConfig(r));
  r.SoundDevice = 17;
  EXPECT_NE(app::ValidateConfig(r)->find("17"), std::string::npos);
  r = {};
  r.MixRateRow = 0;
  EXPECT_NE(app::ValidateConfig(r)->find("rate"), std::string::npos);
  r = {};
  r.SbDma = 2;
  EXPECT_NE(app::ValidateConfig(r)->find("DMA"), std::string::npos);
}

TEST(DeviceNames, AWholeNameOrTheStartOfOneInAnyCaseChoosesTheRow) {
  struct Case {
    const char* typed;
    uint8_t row;
    std::vector<std::string_view> matches;  // when it starts more than one name
  };
  const Case cases[] = {
      {"speaker", 1, {"Speaker"}},
      {"ADLIB", 2, {"AdLib"}},
      {"ad", 2, {"AdLib"}},
      {"mix2-dma-sb-stereo", 15, {"Mix2-DMA-SB-Stereo"}},
      {"MIX-DMA", 14, {"Mix-DMA-SB-Stereo"}},
      // A whole name wins over the longer names it starts.
      {"DAC-SB", 4, {"DAC-SB"}},
      {"File", 3, {"File"}},
      {"DAC-S", 0, {"DAC-SB", "DAC-Stereo"}},
      {"mix-d", 0, {"Mix-DAC-SB", "Mix-DAC-Stereo", "Mix-DMA-SB-Stereo"}},
      {"Gravis", 0, {}},
      {"", 0, {}},
      {"Speakers", 0, {}},
  };
  for (const Case& c : cases) {
    const app::DeviceMatch match = app::MatchDeviceName(c.typed);
    EXPECT_EQ(match.row, c.row) << c.typed;
    // Row 0 stands for no match as well as for several, and the list tells them apart: empty for
    // "Gravis", two names for "DAC-S".
    if (c.row == 0) {
      EXPECT_EQ(match.matches, c.matches) << c.typed;
    }
  }
}

}  // namespace
