// The base tick: tempo accumulator, per-tick effects, and the voices set
// from the channels before each mixed buffer.
#include "tests/player/sequencer_fixture.h"

namespace player::testing {
namespace {

TestSong OnePattern(uint8_t channels, uint8_t speed, uint8_t tempo) {
  TestSong song(channels, speed, tempo);
  song.AddPattern(1, 64).Orders({1});
  return song;
}

struct TempoCase {
  uint8_t tempo;
  uint32_t first_row_tick;  // base tick (1-based) that reads the first row
  uint32_t ten_rows;        // base ticks for the next ten rows at speed 6
};

TEST_F(SequencerTest, TempoAccumulatorSetsRowLength) {
  const TempoCase cases[] = {
      {125, 1, 60},  // one song tick per base tick
      {150, 1, 50},  // a double step every fifth tick: 5 base ticks a row
      {250, 1, 30},  // two song ticks per base tick; 254 + 2 stops at 255, not wrapping to 0
      {62, 1, 120},  // about 12 base ticks a row, the remainder carried
      {49, 1, 153},
  };
  for (const auto& c : cases) {
    TestSong song = OnePattern(4, 6, c.tempo);
    ResetForNewSong();
    Start(song);
    EXPECT_EQ(TicksToNextRow(), c.first_row_tick) << int{c.tempo};
    uint32_t ticks = 0;
    for (int row = 0; row < 10; ++row) ticks += TicksToNextRow();
    EXPECT_EQ(ticks, c.ten_rows) << int{c.tempo};
    StopSongOffline();
  }
}

TEST_F(SequencerTest, RowsPerSecondFollowTheTempo) {
  for (const auto& [tempo, rows] : {std::pair<uint8_t, size_t>{125, 50}, {150, 60}}) {
    TestSong song(4, 6, tempo);
    song.AddPattern(1, 64).AddPattern(2, 64).Orders({1, 2});
    ResetForNewSong();
    Start(song);
    EXPECT_EQ(PlayRows(300).size(), rows) << int{tempo};  // six seconds
    StopSongOffline();
  }
}

TEST_F(SequencerTest, EachTickMixesOneBufferOfAFiftiethSecond) {
  TestSong song = OnePattern(4, 6, 125);
  Start(song);
  std::vector<uint16_t> frames;
  RunTicks(5, [&](const sound::MixBufferHeader& h) {
    frames.push_back(h.FrameCount);
    EXPECT_EQ(h.Rate, RateHz);
  });
  EXPECT_EQ(frames, (std::vector<uint16_t>(5, RateHz / 50)));
  EXPECT_EQ(Sequencer().CurrentRow.Duration, 6 * RateHz / 50);
  EXPECT_EQ(Sequencer().StepRate, RateHz);
}

TEST_F(SequencerTest, FullRingHoldsTheSong) {
  TestSong song = OnePattern(4, 6, 125);
  Start(song);
  // Nobody takes the buffers: three fill the ring, the fourth tick still
  // advances but finds no slot, and from then on the song waits.
  for (int i = 0; i < 4; ++i) TickEntry();
  EXPECT_EQ(sound::Mixer().FillRefused, 1);
  const uint8_t tick = Position().TickInRow;
  TickEntry();
  EXPECT_EQ(sound::Mixer().FillRefused, 1);
  EXPECT_EQ(Position().TickInRow, tick);
  // One buffer given back: the refused one is mixed first, then the tick runs.
  sound::MixBufferHeader* h = sound::TakeFullBuffer();
  ASSERT_NE(h, nullptr);
  h->Full = 0;
  TickEntry();
  EXPECT_EQ(sound::Mixer().FillRefused, 1);
  EXPECT_EQ(Position().TickInRow, static_cast<uint8_t>(tick + 1));
}

TEST_F(SequencerTest, PerTickEffectsRunOnTheFirstTickOnlyWithTickZeroEffects) {
  for (const uint8_t tick_zero : {0, 1}) {
    TestSong song = OnePattern(4, 6, 125);
    song.Set(1, 1, 1, Note(0, 400, EffectCode::PortaUp, 2));
    song->TickZeroEffects = tick_zero;
    Start(song);
    RunTicks(1, nullptr);
    EXPECT_EQ(Sequencer().Channels[1].Period, tick_zero ? 398 : 400);
    RunTicks(2, nullptr);
    EXPECT_EQ(Sequencer().Channels[1].Period, tick_zero ? 394 : 396);
    StopSongOffline();
  }
}

struct VolumeCase {
  uint8_t channels;
  uint8_t level;
  uint8_t volume;
  int8_t voice_volume;
};

TEST_F(SequencerTest, VoiceVolumeScalesByLevelAndChannelCount) {
  const VolumeCase cases[] = {
      {4, 127, 64, 127}, {4, 127, 32, 63},  {2, 255, 15, 119}, {2, 255, 16, 127}, {2, 255, 64, 127},
      {6, 255, 64, 127}, {5, 255, 40, 106}, {8, 127, 64, 63},  {4, 0, 64, 0},     {1, 100, 10, 31},
  };
  for (const auto& c : cases) {
    TestSong song = OnePattern(c.channels, 6, 125);
    song.AddSample(1, 1000, 64);
    song.Set(1, 1, 1, Note(1, 428, EffectCode::None, 0, static_cast<uint8_t>(c.volume + 1)));
    Sequencer().ChannelVolumes[0] = c.level;
    Start(song);
    RunTicks(1, nullptr);
    EXPECT_EQ(sound::Mixer().Voices[1].Volume, c.voice_volume)
        << int{c.channels} << " channels, level " << int{c.level} << ", volume " << int{c.volume};
    StopSongOffline();
  }
}

TEST_F(SequencerTest, LevelsAndEnableFlagsAreReadEveryTick) {
  TestSong song = OnePattern(4, 6, 125);
  song.AddSample(1, 1000, 64);
  song.Set(1, 1, 2, Note(1, 428));
  Start(song);
  RunTicks(1, nullptr);
  EXPECT_EQ(sound::Mixer().Voices[2].Volume, 127);
  EXPECT_NE(sound::Mixer().Voices[2].Flags & sound::VoiceFlags::On, 0);
  Sequencer().ChannelVolumes[1] = 64;
  Sequencer().ChannelEnabled[1] = 0;
  RunTicks(1, nullptr);
  EXPECT_EQ(sound::Mixer().Voices[2].Volume, 64);
  EXPECT_EQ(sound::Mixer().Voices[2].Flags & sound::VoiceFlags::On, 0);
  EXPECT_EQ(Sequencer().CurrentRow.Levels[1], 255);  // the row's copy is taken at the row
  Sequencer().ChannelEnabled[1] = 1;
  RunTicks(1, nullptr);
  EXPECT_NE(sound::Mixer().Voices[2].Flags & sound::VoiceFlags::On, 0);
}

struct StepCase {
  uint16_t period;
  uint16_t pitch_base, pitch_rate;
  uint16_t step;
  uint8_t step_frac;
};

TEST_F(SequencerTest, StepComesFromThePeriodThePitchPairAndTheRate) {
  const StepCase cases[] = {
      {428, 8192, 8192, 0, 97},    // 917,504,000 / (22,000 x 428) = 97
      {428, 8363, 16726, 0, 194},  // play period 214
      {107, 8192, 8192, 1, 133},   // 389 = 1 x 256 + 133
      {1, 8192, 8192, 162, 232},   // 41,704 = 162 x 256 + 232
  };
  for (const auto& c : cases) {
    TestSong song = OnePattern(4, 6, 125);
    song.AddSample(1, 1000, 64, 0, 0, c.pitch_base, c.pitch_rate);
    song.Set(1, 1, 1, Note(1, c.period));
    Start(song);
    RunTicks(1, nullptr);
    EXPECT_EQ(sound::Mixer().Voices[1].Step, c.step) << c.period;
    EXPECT_EQ(sound::Mixer().Voices[1].StepFrac, c.step_frac) << c.period;
    StopSongOffline();
  }
}

TEST_F(SequencerTest, ZeroPitchRateOrPeriodIsSafe) {
  TestSong song = OnePattern(4, 6, 125);
  song.AddSample(1, 1000, 64, 0, 0, 8192, 0);  // no pitch rate
  song.AddSample(2, 1000, 64, 0, 0, 1, 8192);  // brings period 1 to 0
  song.Set(1, 1, 1, Note(1, 428));
  song.Set(1, 1, 2, Note(2, 1));
  song->GetSample(1)->Header->PitchRate = 0;  // SetHeader would have kept it
  Start(song);
  RunTicks(1, nullptr);
  EXPECT_EQ(Sequencer().Channels[1].PlayPeriod, 428);
  EXPECT_EQ(sound::Mixer().Voices[1].StepFrac, 97);
  EXPECT_EQ(Sequencer().Channels[2].PlayPeriod, 0);
  EXPECT_EQ(sound::Mixer().Voices[2].Step, 162);  // played as period 1
}

TEST_F(SequencerTest, ZeroOutputPeriodPlaysAsOne) {
  TestSong song = OnePattern(4, 6, 125);
  song.AddSample(1, 1000, 64);
  song.Set(1, 1, 1, Note(1, 3, EffectCode::PortaUp, 3));
  Start(song);
  RunTicks(2, nullptr);
  EXPECT_EQ(Sequencer().Channels[1].Period, 0);
  EXPECT_EQ(Sequencer().Channels[1].OutputPeriod, 1);
}

TEST_F(SequencerTest, VoiceWithoutDataStaysOff) {
  // A volume without a sample on a fresh channel, and a note naming a
  // sample slot that does not exist: neither voice has data to read.
  TestSong song = OnePattern(4, 6, 125);
  song.Set(1, 1, 1, Note(0, 0, EffectCode::None, 0, 40));
  song.Set(1, 1, 2, Note(7, 428, EffectCode::None, 0, 40));
  Start(song);
  RunTicks(1, nullptr);
  EXPECT_EQ(Sequencer().Channels[1].Volume, 39);
  EXPECT_EQ(Sequencer().Channels[2].Header, nullptr);
  for (int c = 1; c <= 2; ++c) {
    EXPECT_EQ(sound::Mixer().Voices[c].Flags & sound::VoiceFlags::On, 0) << c;
    EXPECT_EQ(sound::Mixer().Voices[c].Data, nullptr) << c;
  }
}

TEST_F(SequencerTest, AResetPlayerGivesTheBuffersTheirCapacity) {
  sound::Mixer().MaxFrames = 0;
  Sequencer().ChannelVolumes[3] = 7;
  Sequencer().ChannelEnabled[3] = 0;
  Sequencer().Playing = 1;
  Sequencer().OutputRate = 11000;
  ActivePlayer() = {};
  EXPECT_EQ(sound::Mixer().MaxFrames, Sequencer().MaxMixRate / BaseTickRate);
  EXPECT_EQ(sound::Mixer().MaxFrames, 880);
  EXPECT_EQ(Sequencer().ChannelVolumes[3], 255);
  EXPECT_EQ(Sequencer().ChannelEnabled[3], 1);
  EXPECT_EQ(Sequencer().Playing, 0);
  EXPECT_EQ(Sequencer().OutputRate, 0);
}

TEST_F(SequencerTest, TickEntryDoesNothingWhileStopped) {
  TestSong song = OnePattern(4, 6, 125);
  Start(song);
  Sequencer().Playing = 0;
  TickEntry();
  EXPECT_EQ(Sequencer().RowsRead, 0u);
  EXPECT_EQ(sound::TakeFullBuffer(), nullptr);
  Sequencer().Playing = 1;
  TickEntry();
  EXPECT_EQ(Sequencer().RowsRead, 1u);
  EXPECT_NE(sound::TakeFullBuffer(), nullptr);
}

}  // namespace
}  // namespace player::testing
