// A MOD file through the loader and the sequencer: the loader's effect codes
// and order positions are what the sequencer plays.
#include <optional>

#include "player/writers/mod_writer.h"
#include "tests/player/sequencer_fixture.h"

namespace player::testing {
namespace {

class ModPlayTest : public SequencerTest {
 protected:
  void SetUp() override {
    SequencerTest::SetUp();
    drive_.emplace();
  }
  void TearDown() override {
    SequencerTest::TearDown();
    drive_.reset();
  }

  void Load(Song& song, const ModDescription& mod) {
    drive_->Write("SONG.MOD", WriteMod(mod));
    song.Load(drive_->Dos("SONG.MOD"));
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  }

  std::optional<fixtures::ScratchDrive> drive_;
};

// Order 1: arpeggio and speed 3, then a break; order 2: set volume, then a
// jump back to order 1.
ModDescription ArpeggioAndJumps() {
  ModDescription mod;
  mod.orders = {0, 1};
  mod.samples.push_back({"tone", std::vector<int8_t>(2000, 40)});
  mod.patterns.emplace_back(4);
  mod.patterns.emplace_back(4);
  mod.patterns[0].At(0, 0) = {1, 428, 0x0, 0x37};
  mod.patterns[0].At(0, 1) = {0, 0, 0xF, 3};
  mod.patterns[0].At(1, 0) = {0, 0, 0xD, 0};
  mod.patterns[1].At(0, 0) = {1, 214, 0xC, 32};
  mod.patterns[1].At(1, 2) = {0, 0, 0xB, 0};
  return mod;
}

TEST_F(ModPlayTest, EffectsAndJumpsOfAModFile) {
  Song song;
  Load(song, ArpeggioAndJumps());
  ASSERT_TRUE(StartSongOffline(song, RateHz));
  RunTicks(1, nullptr);
  EXPECT_EQ(Position().Speed, 3);
  EXPECT_EQ(Sequencer().Channels[1].ArpPeriods, (std::array<uint16_t, 3>{428, 360, 286}));
  EXPECT_EQ(Sequencer().Channels[1].Volume, 64);

  std::vector<std::pair<int, int>> rows;
  uint32_t seen = Sequencer().RowsRead;
  SongEnd end = SongEnd::Playing;
  for (int i = 0; i < 20 && end == SongEnd::Playing; ++i) {
    end = RunTicks(1, nullptr);
    if (Sequencer().RowsRead != seen) {
      seen = Sequencer().RowsRead;
      rows.emplace_back(Sequencer().CurrentRow.OrderNumber, Sequencer().CurrentRow.RowNumber);
      if (rows.size() == 2) {
        EXPECT_EQ(Sequencer().Channels[1].Volume, 32);
        EXPECT_EQ(Sequencer().Channels[1].OutputPeriod, 214);
      }
    }
  }
  // The jump back to order 1 is the repeat.
  EXPECT_EQ(end, SongEnd::Looped);
  EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {2, 2}, {1, 1}}));
  StopSongOffline();

  const PlayingTime time = MeasurePlayingTime(song);
  EXPECT_EQ(time.base_ticks, 12u);  // four rows at speed 3
  EXPECT_EQ(time.end, SongEnd::Looped);
}

}  // namespace
}  // namespace player::testing
