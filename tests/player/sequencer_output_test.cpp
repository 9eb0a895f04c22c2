// StartSong, StopSong, ApplyMixRate and the rate lowering against a fake
// output that records what the sequencer asks of it.
#include <functional>
#include <string>

#include "player/output_link.h"
#include "tests/player/sequencer_fixture.h"

namespace player::testing {
namespace {

// The fake output: a device whose rates are the request rounded down to a
// step (with a floor), an output that stays idle for a number of polls
// once started, and a log of the calls.
struct FakeOutput {
  uint16_t rate_step = 1;
  uint16_t lowest = 1000;
  uint16_t mix_rate = 16000;
  uint16_t underruns = 0;
  int idle_polls = 2;   // after StartOutput
  int drain_polls = 0;  // after the buffer source went back to none
  bool started = false;
  bool draining = false;
  bool key = false;
  int tick_callbacks = 0;
  BufferSource source = nullptr;
  std::vector<std::string> log;
  std::function<void()> on_idle_poll;
  std::function<void()> on_tick_callback;

  uint16_t Rate(uint16_t rate) const {
    if (rate < lowest) return lowest;
    return static_cast<uint16_t>(rate / rate_step * rate_step);
  }
};

FakeOutput fake;

OutputLink FakeLink() {
  OutputLink link;
  link.ActualRate = [](uint16_t rate) { return fake.Rate(rate); };
  link.SetTickCallback = [](TickProcedure callback, uint8_t per_second) {
    EXPECT_EQ(callback, &TickEntry);
    EXPECT_EQ(per_second, 150);
    ++fake.tick_callbacks;
    if (fake.on_tick_callback) fake.on_tick_callback();
  };
  link.SetBufferSource = [](BufferSource source) {
    fake.source = source;
    fake.draining = fake.started && source == &sound::NoBuffer;
    fake.log.push_back(source == &sound::TakeFullBuffer ? "take" : "none");
  };
  link.StartOutput = [] {
    fake.started = true;
    fake.log.push_back("start " + std::to_string(RowsRead) + " rows");
  };
  link.OutputIdle = [] {
    if (fake.on_idle_poll) fake.on_idle_poll();
    if (!fake.started) return true;
    if (fake.draining) return fake.drain_polls-- <= 0;
    return fake.idle_polls-- > 0;
  };
  link.UnderrunCount = [] { return fake.underruns; };
  link.ClearUnderruns = [] { fake.underruns = 0; };
  link.MixRate = [] { return fake.mix_rate; };
  link.SetMixRate = [](uint16_t rate) { fake.mix_rate = rate; };
  link.KeyWaiting = [] { return fake.key; };
  return link;
}

class OutputTest : public SequencerTest {
 protected:
  void SetUp() override {
    SequencerTest::SetUp();
    fake = FakeOutput{};
    ASSERT_TRUE(SetOutputLink(FakeLink()));
  }
  void TearDown() override {
    Playing = 0;
    sound::FreeMixBuffers();
    ClearOutputLink();
    SequencerTest::TearDown();
  }
};

TEST(OutputLinkTest, LinkWithAGapIsRefused) {
  OutputLink link = FakeLink();
  link.KeyWaiting = nullptr;
  EXPECT_FALSE(SetOutputLink(link));
  EXPECT_FALSE(OutputLinked());
}

struct RateCase {
  const char* name;
  uint16_t max_frames;
  uint16_t rate_step;
  uint16_t request;
  uint16_t output_rate;
  uint16_t mix_rate;
};

TEST_F(OutputTest, ApplyMixRateFindsARateTheBuffersHold) {
  const RateCase cases[] = {
      {"taken as given", 880, 1, 22000, 22000, 22000},
      {"the device's nearest", 880, 1000, 22500, 22000, 22500},
      {"above the buffers: down by 100", 300, 1, 15350, 14950, 14950},
      {"below 1000: up by 100", 880, 1, 750, 1050, 1050},
  };
  for (const auto& c : cases) {
    fake.rate_step = c.rate_step;
    fake.lowest = 1;
    fake.tick_callbacks = 0;
    OutputRate = 0;
    sound::MaxFrames = c.max_frames;
    ApplyMixRate(c.request);
    EXPECT_EQ(OutputRate, c.output_rate) << c.name;
    EXPECT_EQ(fake.mix_rate, c.mix_rate) << c.name;
    EXPECT_EQ(fake.tick_callbacks, 1) << c.name;
    ApplyMixRate(c.request);  // the same rate again: the tick hook stays
    EXPECT_EQ(fake.tick_callbacks, 1) << c.name;
  }
}

TEST_F(OutputTest, StartSongFillsThreeBuffersThenStartsTheOutput) {
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  fake.mix_rate = 22000;
  fake.underruns = 5;
  StartSong(song.Get());
  EXPECT_EQ(Playing, 1);
  EXPECT_EQ(OutputRate, 22000);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"none", "start 1 rows", "take"}));
  EXPECT_EQ(fake.idle_polls, -1);  // waited until the output played
  EXPECT_EQ(fake.underruns, 0);
  EXPECT_EQ(AutoLowerRate, 1);
  EXPECT_EQ(TickInRow, 2);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(sound::MixRing.Header(n).Full, 1) << n;
    EXPECT_EQ(sound::MixRing.Header(n).FrameCount, 440) << n;
  }
  StopSong();
}

TEST_F(OutputTest, StartSongWithoutBufferMemoryFailsWithNoMemory) {
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  // The song is built; then the data memory has no heap left to give.
  song.Get();
  mem::DataMemory().Remove(&mem::ObjectMemory());
  StartSong(song.Get());
  mem::DataMemory().Insert(&mem::ObjectMemory());
  EXPECT_EQ(song->LoadStatus, LoadStatus::NoMemory);
  EXPECT_EQ(Playing, 0);
  EXPECT_FALSE(fake.started);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"none"}));
}

TEST_F(OutputTest, StartSongOnAnEmptyRangeDoesNothing) {
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  StartOrderRequest = 2;
  StartSong(song.Get());
  EXPECT_EQ(Playing, 0);
  EXPECT_TRUE(fake.log.empty());
}

TEST_F(OutputTest, StopSongWaitsForIdleOrAKey) {
  for (const bool by_key : {false, true}) {
    TestSong song(4, 6, 125);
    song.AddPattern(1, 4).Orders({1});
    StartSong(song.Get());
    fake.log.clear();
    int polls = 0;
    // The output plays on for a while; a key, or its going idle, ends the wait.
    fake.on_idle_poll = [&] { ++polls; };
    fake.drain_polls = by_key ? 1000000 : 3;
    fake.key = by_key;
    StopSong();
    fake.on_idle_poll = nullptr;
    EXPECT_EQ(Playing, 0);
    EXPECT_EQ(fake.log, (std::vector<std::string>{"none"}));
    EXPECT_EQ(polls, by_key ? 1 : 4);
    EXPECT_EQ(sound::MixRing.Header(1).Data, nullptr);
    fake = FakeOutput{};
  }
}

struct LoweringCase {
  const char* name;
  uint8_t auto_lower;
  uint16_t underruns;
  uint16_t rate_step, lowest;
  uint16_t output_rate_after, mix_rate_after;
};

TEST_F(OutputTest, UnderrunsLowerTheRateUntilTheDeviceGivesLess) {
  const LoweringCase cases[] = {
      {"one step", 1, 3, 1, 1000, 21900, 21900},
      {"until the device's rate changes", 1, 1, 1000, 1000, 21000, 21900},
      {"not below the lowest rate", 1, 1, 1, 22000, 22000, 22000},
      {"off: underruns forgotten", 0, 4, 1, 1000, 22000, 22000},
      {"no underruns", 1, 0, 1, 1000, 22000, 22000},
  };
  for (const auto& c : cases) {
    TestSong song(4, 6, 125);
    song.AddPattern(1, 4).Orders({1});
    fake = FakeOutput{};
    fake.rate_step = c.rate_step;
    fake.lowest = c.lowest;
    fake.mix_rate = 22000;
    StartSong(song.Get());
    ASSERT_EQ(OutputRate, 22000) << c.name;
    AutoLowerRate = c.auto_lower;
    fake.underruns = c.underruns;
    TickEntry();
    EXPECT_EQ(fake.underruns, 0) << c.name;
    EXPECT_EQ(OutputRate, c.output_rate_after) << c.name;
    EXPECT_EQ(fake.mix_rate, c.mix_rate_after) << c.name;
    // The new rate reaches the steps and the buffers at the next row.
    EXPECT_EQ(StepRate, 22000) << c.name;
    StopSong();
  }
}

TEST_F(OutputTest, TickEntryIsNotEnteredTwice) {
  // The rate lowering inside a tick replaces the tick hook, a platform call
  // at which the output interrupt may come and call TickEntry again.
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  fake.mix_rate = 22000;
  StartSong(song.Get());
  const uint8_t tick = TickInRow;
  uint8_t seen_inside = 0;
  fake.on_tick_callback = [&] {
    for (int n = 1; n <= 3; ++n) sound::MixRing.Header(n).Full = 0;
    TickEntry();
    seen_inside = TickInRow;
  };
  fake.underruns = 1;
  TickEntry();
  fake.on_tick_callback = nullptr;
  EXPECT_EQ(fake.tick_callbacks, 2);  // StartSong's, then the lowering's
  EXPECT_EQ(seen_inside, tick + 1);   // the nested call did not advance the song
  EXPECT_EQ(TickInRow, tick + 1);
  TickEntry();  // the flag is clear again
  EXPECT_EQ(TickInRow, tick + 2);
  StopSong();
}

}  // namespace
}  // namespace player::testing
