// The MOD family loader: variants, plausibility, orders, patterns and the
// statuses of files that end early.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "player/formats/mod_header.h"
#include "player/writers/mod_writer.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace {

using player::FormatCode;
using player::LoadStatus;
using player::ModDescription;
using player::NoteCell;
using player::Song;
using player_test::LoadTest;

class ModTest : public LoadTest {
 protected:
  // The name is part of the input: the loader takes "M.K." as 8 channels when the file is called
  // .WOW.
  void Load(Song& song, const std::vector<uint8_t>& bytes, const std::string& name = "SONG.MOD") {
    LoadFile(song, name, bytes);
  }
};

// channels_written is the width the writer gives the pattern, channels the count the loader must
// report. They agree in all rows of the table below, so a wrong count shows up as a misread file.
struct VariantCase {
  const char* signature;
  bool fifteen;
  uint8_t channels_written;
  const char* name;
  uint8_t channels;
  FormatCode format;
};

// Each file has a note in the last channel on the last row, and a ramp in
// sample 1 after the patterns: both land right only when the loader reads
// the pattern data with the variant's channel count.
TEST_F(ModTest, VariantsGiveChannelsAndFormat) {
  // The first two rows share a signature and differ by file name. Four-channel signatures other
  // than "FLT4" report ModMK, "4CHN" among them, and the other widths with a signature report
  // ModMultiChannel.
  const VariantCase cases[] = {
      {"M.K.", false, 4, "A.MOD", 4, FormatCode::ModMK},
      {"M.K.", false, 8, "B.WOW", 8, FormatCode::Wow},
      {"FLT4", false, 4, "C.MOD", 4, FormatCode::ModFLT4},
      {"6CHN", false, 6, "D.MOD", 6, FormatCode::ModMultiChannel},
      {"8CHN", false, 8, "E.MOD", 8, FormatCode::ModMultiChannel},
      {"", true, 4, "F.MOD", 4, FormatCode::Mod15},
      {"M!K!", false, 4, "G.MOD", 4, FormatCode::ModMK},
      {"M&K!", false, 4, "H.MOD", 4, FormatCode::ModMK},
      {"FEST", false, 4, "I.MOD", 4, FormatCode::ModMK},
      {"FA04", false, 4, "J.MOD", 4, FormatCode::ModMK},
      {"4CHN", false, 4, "K.MOD", 4, FormatCode::ModMK},
      {"FA06", false, 6, "L.MOD", 6, FormatCode::ModMultiChannel},
      {"CD61", false, 6, "M.MOD", 6, FormatCode::ModMultiChannel},
      {"FA08", false, 8, "N.MOD", 8, FormatCode::ModMultiChannel},
      {"CD81", false, 8, "O.MOD", 8, FormatCode::ModMultiChannel},
      {"OKTA", false, 8, "P.MOD", 8, FormatCode::ModMultiChannel},
      {"OCTA", false, 8, "Q.MOD", 8, FormatCode::ModMultiChannel},
      {"TDZ1", false, 1, "R.MOD", 1, FormatCode::ModMultiChannel},
      {"TDZ2", false, 2, "S.MOD", 2, FormatCode::ModMultiChannel},
      {"TDZ3", false, 3, "T.MOD", 3, FormatCode::ModMultiChannel},
      {"2CHN", false, 2, "U.MOD", 2, FormatCode::ModMultiChannel},
      {"5CHN", false, 5, "V.MOD", 5, FormatCode::ModMultiChannel},
      {"7CHN", false, 7, "W.MOD", 7, FormatCode::ModMultiChannel},
      {"9CHN", false, 9, "X.MOD", 9, FormatCode::ModMultiChannel},
      {"10CH", false, 10, "Y.MOD", 10, FormatCode::ModMultiChannel},
      {"13CH", false, 13, "Z.MOD", 13, FormatCode::ModMultiChannel},
      {"16CH", false, 16, "ZZ.MOD", 16, FormatCode::ModMultiChannel},
  };
  for (const VariantCase& c : cases) {
    ModDescription mod =
        player_test::SmallMod(c.signature, c.channels_written, 2000);  // past the probe
    mod.fifteen_samples = c.fifteen;
    // The writer's rows and channels count from 0, the song's from 1: row 63 here is read back as
    // row 64. With 6 channels this cell starts at byte 63 * 24 + 5 * 4 = 1532, the last four bytes
    // of the pattern.
    mod.patterns[0].At(63, c.channels_written - 1) = {2, 214, 0xC, 0x20};
    Song song;
    Load(song, player::WriteMod(mod), c.name);
    SCOPED_TRACE(c.name);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.ChannelCount, c.channels);
    EXPECT_EQ(song.FormatCode, c.format);
    NoteCell cell;
    song.GetCell(1, 64, c.channels, cell);
    EXPECT_EQ(cell.Sample, 2);
    EXPECT_EQ(cell.Period, 214);
    // Effect codes are stored one higher than the MOD nibble, so 0xC reads back as 13. Its volume
    // of 0x20 is below the limit of 64 and stays as written.
    EXPECT_EQ(cell.Effect, 13);
    EXPECT_EQ(cell.Parameter, 0x20);
    const player::SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Length, 2000);
    // The ramp holds i * 7 cut to eight bits: 1999 * 7 = 13993, which is -87 as a signed byte.
    // Data read from a wrong offset would hardly match.
    EXPECT_EQ(header->At(1999), static_cast<int8_t>(1999 * 7));
    EXPECT_EQ(song.Samples.Count(), 32);  // 15-sample files too: slots 16..31 are empty
    EXPECT_EQ(song.FindSampleHeader(31), nullptr);
  }
}

// "FLT8" stores channels 1-4 and 5-8 of a pattern as two 4-channel
// blocks, and its orders count those blocks.
TEST_F(ModTest, Flt8JoinsTwoBlocksIntoOnePattern) {
  ModDescription mod = player_test::SmallMod("FLT8", 4, 2000);
  // Orders name the first block of a pair: 2 becomes 2 / 2 + 1 = pattern 2, and 0 becomes pattern
  // 1.
  mod.orders = {2, 0};
  // Four blocks of 4 channels make two patterns: blocks 0 and 1 form pattern 1, blocks 2 and 3
  // pattern 2.
  mod.patterns.resize(4, player::ModPattern(4));
  mod.patterns[1].At(5, 3) = {1, 214, 0, 0};  // pattern 1, channel 8
  mod.patterns[2].At(7, 0) = {1, 320, 0, 0};  // pattern 2, channel 1
  // Block 3 is the second half of its pair, so its channel index 1 becomes 4 + 1 + 1 = 6, and row
  // index 9 becomes row 10.
  mod.patterns[3].At(9, 1) = {1, 240, 0, 0};  // pattern 2, channel 6
  Song song;
  Load(song, player::WriteMod(mod));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.ChannelCount, 8);
  EXPECT_EQ(song.OrderPattern(1), 2);
  EXPECT_EQ(song.OrderPattern(2), 1);
  // Cells are looked up by order position, not by pattern number: position 2 plays pattern 1 and
  // position 1 plays pattern 2.
  EXPECT_EQ(player_test::Cell(song, 2, 1, 1).Period, 428);
  EXPECT_EQ(player_test::Cell(song, 2, 6, 8).Period, 214);
  EXPECT_EQ(player_test::Cell(song, 1, 8, 1).Period, 320);
  EXPECT_EQ(player_test::Cell(song, 1, 10, 6).Period, 240);
  // The sample starts after all four blocks, 4096 bytes past the header. Counting only two
  // patterns of 1024 bytes would put its start inside the pattern data.
  EXPECT_EQ(song.FindSampleHeader(1)->At(1999), static_cast<int8_t>(1999 * 7));
}

// "M!K!" files hold more than 64 patterns.
TEST_F(ModTest, MkWithExclamationMarksHoldsMorePatterns) {
  ModDescription mod = player_test::SmallMod("M!K!");
  mod.patterns.resize(101, player::ModPattern(4));
  mod.patterns[100].At(0, 0) = {1, 214, 0, 0};
  // Order 100 lies above 63, the highest that an "M.K." file may name, so the limit must depend on
  // the signature.
  mod.orders = {100};
  Song song;
  Load(song, player::WriteMod(mod));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(player_test::Cell(song, 1, 1, 1).Period, 214);
  // Right only when all 101 patterns, 103,424 bytes, were passed over before the sample data.
  EXPECT_EQ(song.FindSampleHeader(1)->At(63), static_cast<int8_t>(63 * 7));
}

TEST_F(ModTest, MoreThanSixteenChannelsAreRefused) {
  for (const char* signature : {"17CH", "32CH", "99CH"}) {
    SCOPED_TRACE(signature);
    Song song;
    // The patterns are written with 4 channels whatever the signature says, so the refusal has to
    // come from the signature alone.
    Load(song, player::WriteMod(player_test::SmallMod(signature, 4)));
    EXPECT_EQ(song.LoadStatus, LoadStatus::Refused);
    EXPECT_NE(song.LoadReason.find("at most 16"), std::string::npos) << song.LoadReason;
    // Nothing was built, not even the placeholder that a loaded song counts among its patterns.
    EXPECT_EQ(song.Patterns.Count(), 0);
  }
}

TEST_F(ModTest, SongFieldsOfAModule) {
  ModDescription mod = player_test::SmallMod();
  // Exactly 20 characters, the full width of the title field, so there is no terminating zero to
  // stop at.
  mod.title = "twenty characters!!!";
  mod.orders = {0, 1, 0};
  mod.restart = 1;
  mod.patterns.emplace_back(4);
  Song song;
  Load(song, player::WriteMod(mod));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.TitleText(), "twenty characters!!!");
  EXPECT_EQ(song.InitialSpeed, 6);
  EXPECT_EQ(song.InitialTempo, 125);
  EXPECT_EQ(song.GlobalVolume, 255);
  EXPECT_EQ(song.SongLength, 3);
  // The file counts restart positions from 0 and the song from 1.
  EXPECT_EQ(song.RestartOrder, 2);
  EXPECT_EQ(song.OrderPattern(1), 1);
  EXPECT_EQ(song.OrderPattern(2), 2);
  EXPECT_EQ(song.OrderPattern(3), 1);
  EXPECT_EQ(song.OrderPattern(4), 0);                 // past the song length
  EXPECT_EQ(song.FindPattern(2)->TrackNumber(4), 8);  // tracks run on through the patterns
  EXPECT_EQ(song.FindSampleHeader(1)->PitchBase, 8192);
  // Names are padded with spaces to the 22 characters of the field: 4 + 18.
  EXPECT_EQ(song.FindSample(1)->NameText(), "ramp" + std::string(18, ' '));
}

TEST_F(ModTest, HighestOrderPastTheSongCountsForPatterns) {
  ModDescription mod = player_test::SmallMod();
  mod.extra_orders.assign(100, 0);
  // One song order comes before the extra ones, so index 99 is file position 100 counted from 0,
  // or 101 counted from 1.
  mod.extra_orders[99] = 20;  // order position 101, beyond the song length 1
  for (int p = 1; p <= 20; ++p) mod.patterns.emplace_back(4);
  mod.patterns[20].At(0, 0) = {1, 300, 0, 0};
  Song song;
  Load(song, player::WriteMod(mod));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.Patterns.Count(), 22);  // patterns 1..21 and the placeholder
  EXPECT_EQ(song.SongLength, 1);
  // The number of patterns comes from the whole order table, not just the one position played.
  // Otherwise the sample would be read from byte 1084 + 1024, and not from 1084 + 21 * 1024 =
  // 22588.
  EXPECT_EQ(song.FindSampleHeader(1)->At(63), static_cast<int8_t>(63 * 7));
}

TEST_F(ModTest, AllOrderPositionsUsed) {
  ModDescription mod = player_test::SmallMod();
  mod.orders.clear();
  // Fills the whole table of 128 positions, running twice through patterns 0 to 63. The last entry
  // is 127 % 64 = 63, which the song numbers as pattern 64.
  for (int i = 0; i < 128; ++i) mod.orders.push_back(static_cast<uint8_t>(i % 64));
  for (int p = 1; p < 64; ++p) mod.patterns.emplace_back(4);
  mod.restart = 127;
  Song song;
  Load(song, player::WriteMod(mod));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.SongLength, 128);
  EXPECT_EQ(song.RestartOrder, 128);
  EXPECT_EQ(song.OrderPattern(128), 64);
  // The 64 patterns and the placeholder.
  EXPECT_EQ(song.Patterns.Count(), 65);
}

TEST_F(ModTest, BreakShortensThePattern) {
  ModDescription mod = player_test::SmallMod();
  // A break on row index 17 makes that the last row, so the pattern keeps 17 + 1 = 18 rows.
  mod.patterns[0].At(17, 2) = {0, 0, 0xD, 0x32};
  mod.patterns[0].At(40, 1) = {0, 0, 0xB, 0x10};  // later jump does not lengthen it
  mod.patterns.emplace_back(4);
  // A jump on the last row has nothing to cut off: 63 + 1 is still 64 rows.
  mod.patterns[1].At(63, 0) = {0, 0, 0xB, 0x00};
  mod.orders = {0, 1};
  Song song;
  Load(song, player::WriteMod(mod));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FindPattern(1)->RowCount(), 18);
  EXPECT_EQ(song.FindPattern(2)->RowCount(), 64);
  NoteCell cell;
  song.GetCell(1, 18, 3, cell);
  EXPECT_EQ(cell.Effect, 14);
  // The target row is the low six bits plus one: (0x32 & 0x3F) + 1 = 0x33.
  EXPECT_EQ(cell.Parameter, 0x33);
}

// What the plausibility checks turn away; each file is a valid module but
// for the one byte named.
TEST_F(ModTest, ImplausibleHeadersAreReadErrors) {
  // The offsets follow from the 31-sample header: 20 bytes of title and 31 records of 30 bytes put
  // the song length at 950, the restart byte at 951 and the orders at 952. The order changed is
  // the sixth, past the song length of 1, and is checked all the same.
  const struct {
    const char* what;
    size_t offset;
    uint8_t value;
    LoadStatus status;
  } cases[] = {
      {"order 64", 952 + 5, 64, LoadStatus::ReadError},
      {"order 63", 952 + 5, 63, LoadStatus::Loaded},
      {"song length 129", 950, 129, LoadStatus::ReadError},
      {"restart 129", 951, 129, LoadStatus::ReadError},
      {"restart 128", 951, 128, LoadStatus::Loaded},
  };
  for (const auto& c : cases) {
    ModDescription mod = player_test::SmallMod();
    // Without these patterns the file with order 63 would end too early and could not come out as
    // Loaded.
    for (int p = 1; p < 64; ++p) mod.patterns.emplace_back(4);  // room for order 63
    std::vector<uint8_t> bytes = player::WriteMod(mod);
    bytes[c.offset] = c.value;
    Song song;
    Load(song, bytes);
    EXPECT_EQ(song.LoadStatus, c.status) << c.what;
  }
}

// Control bytes in names are what trackers of the time let through (disk
// names, line ends): they refuse no file, with a signature or without.
TEST_F(ModTest, ControlBytesInNamesRefuseNoFile) {
  // The record of sample n starts at 20 + 30 * (n - 1) and opens with a 22-byte name, so + 21 is
  // the last byte of the name. Offset 3 lies in the title.
  const struct {
    const char* signature;
    size_t offset;
  } cases[] = {
      {"M.K.", 3}, {"M.K.", 20 + 30 * 30 + 21},  // sample name 31
      {"M!K!", 3}, {"FLT4", 20 + 30 * 4 + 2},   {"8CHN", 3},
      {"", 3},     {"", 20 + 30 * 14 + 21},  // sample name 15
  };
  for (const auto& c : cases) {
    // Made a std::string because == between two char pointers would compare addresses, not text.
    const std::string signature = c.signature;
    ModDescription mod = player_test::SmallMod(c.signature, signature == "8CHN" ? 8 : 4);
    mod.fifteen_samples = signature.empty();
    std::vector<uint8_t> bytes = player::WriteMod(mod);
    bytes[c.offset] = 0x01;
    Song song;
    Load(song, bytes);
    EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded) << "'" << signature << "' at " << c.offset;
    EXPECT_EQ(song.ChannelCount, signature == "8CHN" ? 8 : 4);
  }
}

// A 15-sample file has no signature: its sample table, order list and size
// tell it from other data. Files as old trackers wrote them load; text,
// noise and files failing one of the checks are read errors.
TEST_F(ModTest, FifteenSampleFilesAndOtherData) {
  // Builds a sound 15-sample file and applies the change last, so a case can override any part of
  // it, even drop the samples.
  const auto fifteen = [](const std::function<void(ModDescription&)>& change) {
    ModDescription mod = player_test::SmallMod("", 4, 3000);
    mod.fifteen_samples = true;
    mod.samples.push_back({"", player_test::Ramp(1000)});
    change(mod);
    return player::WriteMod(mod);
  };
  const auto named = [&](const std::string& name) {
    return fifteen([&](ModDescription& mod) { mod.samples[1].name = name; });
  };
  std::string text;
  while (text.size() < 4000) text += "Este ficheiro nao e um modulo de musica.\r\n";
  std::mt19937 random(99);
  std::vector<uint8_t> noise(6000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  // The volume and loop cases are errors only because there is no signature to vouch for the file:
  // with "M.K." a volume of 70 is cut to 64 and a loop that is too long is shortened.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    LoadStatus status;
  } cases[] = {
      {"disk name prefix", named("st-01:strings"), LoadStatus::Loaded},
      {"carriage return and line feed", named("bass\r\n"), LoadStatus::Loaded},
      {"control bytes in the title", fifteen([](ModDescription& m) { m.title = "\x7f\x01song"; }),
       LoadStatus::Loaded},
      {"volume 65", fifteen([](ModDescription& m) { m.samples[1].volume = 65; }),
       LoadStatus::ReadError},
      {"loop longer than the sample",
       fifteen([](ModDescription& m) { m.samples[1].loop_length = 1200; }), LoadStatus::ReadError},
      {"empty song", fifteen([](ModDescription& m) { m.song_length = 0; }), LoadStatus::ReadError},
      {"order 64", fifteen([](ModDescription& m) { m.extra_orders = {64}; }),
       LoadStatus::ReadError},
      {"pattern data past the end", fifteen([](ModDescription& m) {
         m.extra_orders = {3};
         // Order 3 calls for four patterns where one is written. The 4000 bytes of sample data
         // would cover the 3072 bytes lacking, so they have to go for the file to be too short.
         m.samples.clear();
       }),
       LoadStatus::ReadError},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), LoadStatus::ReadError},
      {"noise", noise, LoadStatus::ReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Song song;
    Load(song, c.bytes, "OLD.MOD");
    EXPECT_EQ(song.LoadStatus, c.status);
    if (c.status == LoadStatus::Loaded) {
      EXPECT_EQ(song.FormatCode, FormatCode::Mod15);
      // Stops the test before the next line would follow a null pointer.
      ASSERT_NE(song.FindSampleHeader(2), nullptr);
      EXPECT_EQ(song.FindSampleHeader(2)->Length, 1000);
    } else {
      // The wording is left open here; a failed load just has to give some reason.
      EXPECT_NE(song.LoadReason, "");
    }
  }
}

TEST_F(ModTest, TextAndNoiseAreReadErrors) {
  std::string text;
  while (text.size() < 3000) text += "Este ficheiro nao e um modulo de musica.\r\n";
  // One song takes both files, so the second load also starts from what a failed load left behind.
  Song song;
  Load(song, std::vector<uint8_t>(text.begin(), text.end()), "README.TXT");
  EXPECT_EQ(song.LoadStatus, LoadStatus::ReadError);
  EXPECT_EQ(song.Patterns.Count(), 0);

  // A fixed seed gives the same noise on each run, since the standard fixes the sequence of
  // mt19937.
  std::mt19937 random(1234);
  std::vector<uint8_t> noise(5000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  Load(song, noise, "NOISE.MOD");
  EXPECT_EQ(song.LoadStatus, LoadStatus::ReadError);
}

// A file cut inside the second pattern keeps pattern 1 whole; pattern 2
// exists with 64 rows and no tracks, and no sample is loaded.
TEST_F(ModTest, EndInsideThePatternsIsTruncated) {
  ModDescription mod = player_test::SmallMod();
  mod.orders = {0, 1};
  mod.patterns.emplace_back(4);
  std::vector<uint8_t> bytes = player::WriteMod(mod);
  // Keeps the header of 1084 bytes, the first pattern of 1024 and 500 bytes of the second. The
  // sample data at the end goes as well.
  bytes.resize(1084 + 1024 + 500);
  Song song;
  Load(song, bytes);
  EXPECT_EQ(song.LoadStatus, LoadStatus::Truncated);
  EXPECT_EQ(song.LoadErrorInfo, 0);
  NoteCell cell;
  song.GetCell(1, 1, 1, cell);
  EXPECT_EQ(cell.Period, 428);
  ASSERT_NE(song.FindPattern(2), nullptr);
  EXPECT_EQ(song.FindPattern(2)->RowCount(), 64);
  EXPECT_EQ(song.FindPattern(2)->TrackNumber(1), 0);
  // Samples are built only after the patterns, so a file that ends earlier leaves none, not even
  // empty slots.
  EXPECT_EQ(song.Samples.Count(), 0);
}

// The cheap probe gives the loader's verdict on the header.
TEST(ModProbe, AgreesWithTheHeaderChecks) {
  // Copies no more than the probe holds. A shorter file would leave zeros at the end, since the
  // probe starts out cleared.
  const auto probe_of = [](const std::vector<uint8_t>& bytes) {
    player::Probe probe{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), probe.size()), probe.begin());
    return probe;
  };
  ModDescription fifteen = player_test::SmallMod("", 4, 2000);
  fifteen.fifteen_samples = true;
  const player::Probe mk = probe_of(player::WriteMod(player_test::SmallMod("M.K.", 4, 2000)));
  const player::Probe old = probe_of(player::WriteMod(fifteen));
  EXPECT_TRUE(player::ProbeMod(mk, ".MOD", 5000));
  EXPECT_TRUE(player::ProbeMod(old, ".MOD", 5000));
  // The header of such a file is 20 + 15 * 30 + 130 = 600 bytes, and one pattern takes 1024 more.
  // 1624 bytes do not fit in 1000, though the probe itself is unchanged.
  EXPECT_FALSE(player::ProbeMod(old, ".MOD", 1000));  // no room for its pattern
  EXPECT_EQ(player::ModVariantOf(mk, ".WOW").channels, 8);
  player::Probe text{};
  text.fill('a');
  EXPECT_FALSE(player::ProbeMod(text, ".MOD", 5000));
}

TEST_F(ModTest, OutOfMemoryForSampleData) {
  // The memory is restarted before the Song is made, because a song takes memory for its order
  // lists as soon as it exists.
  mem::RestartMemory(100u << 10);  // a small main heap and no DOS blocks
  mem::LinkMemoryLists();
  // 131070 bytes cannot fit in a heap of 102,400, while the single pattern can. The patterns are
  // built first, so the load fails only at the sample.
  ModDescription mod = player_test::SmallMod("M.K.", 4, 131070);
  Song song;
  Load(song, player::WriteMod(mod));
  EXPECT_EQ(song.LoadStatus, LoadStatus::NoMemory);
  EXPECT_NE(song.FindPattern(1), nullptr);  // what was built stays
}

}  // namespace
