// MOD sample records: lengths past the end of the file, loops, volume, and
// samples longer than one block.
#include <gtest/gtest.h>

#include "player/writers/mod_writer.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace {

using player::LoadStatus;
using player::ModDescription;
using player::ModSample;
using player::SampleHeader;
using player::Song;
using player_test::LoadTest;
using player_test::Ramp;

class ModSampleTest : public LoadTest {
 protected:
  void Load(Song& song, const std::vector<uint8_t>& bytes) { LoadFile(song, "SONG.MOD", bytes); }
};

TEST_F(ModSampleTest, LoopsAreKeptInsideTheSample) {
  const struct {
    uint32_t loop_start, loop_length;  // bytes, as written (words x 2)
    int32_t start, length;
  } cases[] = {
      {20, 400, 20, 400},
      {200, 400, 100, 400},  // 200 + 400 passes 500: the start moves back
      {0, 600, 0, 500},      // longer than the sample: cut to it
      {300, 600, 0, 500},
  };
  for (const auto& c : cases) {
    ModDescription mod = player_test::SmallMod("M.K.", 4, 0);
    mod.samples.push_back({"loop", Ramp(500), c.loop_start, c.loop_length, 70});
    Song song;
    Load(song, player::WriteMod(mod));
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    const SampleHeader* h = song.FindSampleHeader(1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Length, 500);
    EXPECT_EQ(h->LoopStart, c.start) << c.loop_start << "+" << c.loop_length;
    EXPECT_EQ(h->LoopLength, c.length) << c.loop_start << "+" << c.loop_length;
    EXPECT_EQ(h->Volume, 64);  // 70 is cut
  }
}

// Sample 5 is cut by the end of the file: samples 1..4 load whole, 5 as far
// as it goes, 6 and later stay empty.
TEST_F(ModSampleTest, EndInsideTheSamplesIsTruncated) {
  ModDescription mod = player_test::SmallMod("M.K.", 4, 0);
  for (int i = 1; i <= 6; ++i) mod.samples.push_back({"s" + std::to_string(i), Ramp(1000)});
  std::vector<uint8_t> bytes = player::WriteMod(mod);
  bytes.resize(bytes.size() - 1000 - 600);  // 400 bytes of sample 5 remain
  Song song;
  Load(song, bytes);
  EXPECT_EQ(song.LoadStatus, LoadStatus::Truncated);
  for (uint16_t i = 1; i <= 4; ++i) EXPECT_EQ(song.FindSampleHeader(i)->Length, 1000) << i;
  const SampleHeader* cut = song.FindSampleHeader(5);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->Length, 400);
  EXPECT_EQ(cut->At(399), static_cast<int8_t>(399 * 7));
  EXPECT_EQ(song.FindSampleHeader(6), nullptr);
  EXPECT_EQ(song.FindSample(6)->NameText().substr(0, 2), "s6");
}

// A length field larger than the data that follows: the sample keeps what
// the file has.
TEST_F(ModSampleTest, LengthPastTheEndOfTheFile) {
  ModDescription mod = player_test::SmallMod("M.K.", 4, 0);
  ModSample sample{"big", Ramp(3000)};
  sample.length_words = 30000;
  mod.samples.push_back(sample);
  Song song;
  Load(song, player::WriteMod(mod));
  EXPECT_EQ(song.LoadStatus, LoadStatus::Truncated);
  EXPECT_EQ(song.FindSampleHeader(1)->Length, 3000);
}

TEST_F(ModSampleTest, LongSamplesAreKeptWhole) {
  for (size_t bytes : {size_t{65520}, size_t{65522}, size_t{100000}, size_t{131070}}) {
    ModDescription mod = player_test::SmallMod("M.K.", 4, 0);
    mod.samples.push_back({"long", Ramp(bytes)});
    mod.samples.push_back({"after", Ramp(10)});
    Song song;
    Load(song, player::WriteMod(mod));
    SCOPED_TRACE(bytes);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    const SampleHeader* h = song.FindSampleHeader(1);
    ASSERT_EQ(h->Length, static_cast<int32_t>(bytes));
    EXPECT_EQ(h->DataHigh != nullptr, bytes > 65520);
    EXPECT_EQ(h->DataTop != nullptr, bytes > 131040);
    for (size_t i = 0; i < bytes; i += 4099)
      ASSERT_EQ(h->At(static_cast<uint32_t>(i)), static_cast<int8_t>(i * 7)) << i;
    EXPECT_EQ(h->At(static_cast<uint32_t>(bytes - 1)), static_cast<int8_t>((bytes - 1) * 7));
    EXPECT_EQ(song.FindSampleHeader(2)->At(9), static_cast<int8_t>(63));
  }
}

// Compatibility: the usual one-word "no loop" record is a 2-byte loop, which
// counts as a short loop, so such samples are never halved.
TEST_F(ModSampleTest, HalvingOnLoad) {
  player::SetHalveSamples(true);
  ModDescription mod = player_test::SmallMod("M.K.", 4, 0);
  mod.samples.push_back({"one-word loop", Ramp(10000)});
  mod.samples.push_back({"long loop", Ramp(10000), 4000, 6000});
  Song song;
  Load(song, player::WriteMod(mod));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FindSampleHeader(1)->Length, 10000);
  EXPECT_EQ(song.FindSampleHeader(1)->LoopLength, 2);
  const SampleHeader* halved = song.FindSampleHeader(2);
  EXPECT_EQ(halved->Length, 5000);
  EXPECT_EQ(halved->LoopStart, 2000);
  EXPECT_EQ(halved->LoopLength, 3000);
  EXPECT_EQ(halved->PitchBase, 16384);
}

TEST_F(ModSampleTest, EmptySlotsKeepNoHeader) {
  ModDescription mod = player_test::SmallMod("M.K.", 4, 0);
  mod.samples.push_back({"empty", {}});
  mod.samples.push_back({"one", Ramp(2)});
  Song song;
  Load(song, player::WriteMod(mod));
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FindSampleHeader(1), nullptr);
  EXPECT_EQ(song.FindSample(1)->NameText().substr(0, 5), "empty");
  EXPECT_EQ(song.FindSampleHeader(2)->Length, 2);
}

}  // namespace
