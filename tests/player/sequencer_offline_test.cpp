// Running a song without an output device, and its playing time.
#include "player/playing_time.h"
#include "tests/player/sequencer_fixture.h"

namespace player::testing {
namespace {

// Two orders of 4 rows at speed 6: 48 base ticks.
TestSong ShortSong() {
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).AddPattern(2, 4).Orders({1, 2});
  return song;
}

struct TimeCase {
  const char* name;
  uint8_t loop_always;
  uint16_t restart;
  int jump_to;  // position jump on the last row, 0 = none
  uint32_t base_ticks;
  SongEnd end;
};

TEST_F(SequencerTest, PlayingTimeRunsToTheEndOrTheFirstRepeat) {
  const TimeCase cases[] = {
      {"ends", 0, 0, 0, 48, SongEnd::Ended},
      {"loops always", 1, 0, 0, 48, SongEnd::Looped},
      {"restart order", 0, 2, 0, 48, SongEnd::Looped},
      {"jumps back", 0, 0, 2, 48, SongEnd::Looped},
  };
  for (const auto& c : cases) {
    TestSong song = ShortSong();
    song->RestartOrder = c.restart;
    if (c.jump_to != 0) song.Set(2, 4, 1, Fx(EffectCode::PositionJump, c.jump_to));
    Sequencer().LoopAlways = c.loop_always;
    const PlayingTime time = MeasurePlayingTime(song.Get());
    EXPECT_EQ(time.base_ticks, c.base_ticks) << c.name;
    EXPECT_EQ(time.end, c.end) << c.name;
    EXPECT_EQ(Sequencer().Playing, 0) << c.name;
  }
}

TEST_F(SequencerTest, PlayingTimeFollowsSpeedChangesAndStopsOnStalls) {
  TestSong song = ShortSong();
  song.Set(1, 1, 3, Fx(EffectCode::SetSpeedTempo, 3));
  // Speed 3 is set on the very first row and holds through the second order too: 8 rows * 3 ticks
  // = 24.
  EXPECT_EQ(MeasurePlayingTime(song.Get()).base_ticks, 24u);

  TestSong stalled(4, 6, 0);  // tempo 0: the first row is read, then nothing moves
  stalled.AddPattern(1, 4).Orders({1});
  const PlayingTime time = MeasurePlayingTime(stalled.Get(), 500);
  EXPECT_EQ(time.end, SongEnd::Stalled);
  EXPECT_EQ(time.base_ticks, 500u);
}

struct TempoCase {
  uint8_t tempo;
  uint32_t base_ticks;  // of the 48 song ticks of ShortSong
};

// Every tempo reads the first row on the first base tick, also those of 250
// and more, which add two song ticks to the start value at once; the run
// then gives as many full buffers (a fiftieth of a second each; they are
// one frame long until the first row is read) as the measurement counts.
TEST_F(SequencerTest, FastTemposStartAtOnceAndRunAsMeasured) {
  const TempoCase cases[] = {{125, 48}, {240, 26}, {249, 24}, {250, 24}, {255, 24}};
  for (const TempoCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tempo " << int{c.tempo});
    TestSong song(4, 6, c.tempo);
    song.AddPattern(1, 4).AddPattern(2, 4).Orders({1, 2});
    const PlayingTime time = MeasurePlayingTime(song.Get());
    EXPECT_EQ(time.base_ticks, c.base_ticks);
    Start(song);
    uint32_t buffers = 0, frames = 0;
    const auto count = [&](const sound::MixBufferHeader& header) {
      ++buffers;
      frames += header.FrameCount;
    };
    RunTicks(1, count);
    EXPECT_EQ(Sequencer().RowsRead, 1u);
    EXPECT_EQ(RunTicks(1000, count), SongEnd::Ended);
    EXPECT_EQ(buffers, time.base_ticks);
    EXPECT_EQ(frames, time.base_ticks * (RateHz / 50u));
    StopSongOffline();
  }
}

TEST_F(SequencerTest, RunTicksReportsTheEnd) {
  TestSong song = ShortSong();
  Start(song);
  uint32_t buffers = 0;
  const auto count = [&](const sound::MixBufferHeader&) { ++buffers; };
  // The first call uses 40 of the 48 ticks; the second stops after the remaining 8, and a call
  // after the end hands out no buffer.
  EXPECT_EQ(RunTicks(40, count), SongEnd::Playing);
  EXPECT_EQ(RunTicks(40, count), SongEnd::Ended);
  EXPECT_EQ(buffers, 48u);
  EXPECT_EQ(RunTicks(1, count), SongEnd::Ended);
  EXPECT_EQ(buffers, 48u);
}

TEST_F(SequencerTest, RunTicksReportsTheLoopAndCanWithholdItsFirstBuffer) {
  for (const bool stop_at_loop : {false, true}) {
    TestSong song = ShortSong();
    Sequencer().LoopAlways = 1;
    Start(song);
    uint32_t buffers = 0;
    EXPECT_EQ(RunTicks(
                  100, [&](const sound::MixBufferHeader&) { ++buffers; }, stop_at_loop),
              SongEnd::Looped);
    EXPECT_EQ(buffers, stop_at_loop ? 48u : 49u);
    EXPECT_EQ(Sequencer().Playing, 1);
    StopSongOffline();
  }
}

TEST_F(SequencerTest, OfflineRunMixesTheNotes) {
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  // Every byte of the sample is 100, so the expected value does not depend on which position a
  // frame reads.
  song.AddSample(1, 4000, 64, 0, 0, 8192, 8192, 100);
  song.Set(1, 1, 3, Note(1, 428));
  Start(song);
  std::vector<int16_t> column3;
  RunTicks(1, [&](const sound::MixBufferHeader& h) {
    // Values is indexed from 0, so channel 3 is Values[2].
    for (uint16_t f = 0; f < h.FrameCount; ++f) column3.push_back(h.Data[f].Values[2]);
  });
  ASSERT_EQ(column3.size(), RateHz / 50u);
  // Byte 100 at voice volume 127: every frame carries it.
  EXPECT_EQ(column3.front(), 100 * 127);
  EXPECT_EQ(column3.back(), 100 * 127);
}

}  // namespace
}  // namespace player::testing
