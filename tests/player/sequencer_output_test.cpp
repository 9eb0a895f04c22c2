// StartSong, StopSong, ApplyMixRate and the rate lowering against a test
// output device: timer-driven like the real ones (its interrupts play the
// frames, silently), with rates that are the request rounded down to a
// step, and a log of what the framework asked of it.
#include <functional>
#include <string>

#include "platform/address_space.h"
#include "platform/ports.h"
#include "sound/output_device.h"
#include "sound/sample_handler.h"
#include "sound/timer.h"
#include "tests/player/sequencer_fixture.h"

namespace player::testing {
namespace {

struct FakeOutput {
  uint16_t rate_step = 1;
  uint16_t lowest = 1000;
  bool stuck = false;  // keeps playing with nothing to play (never idle)
  std::vector<std::string> log;
  uint32_t frames_played = 0;
  std::function<void()> on_actual_rate;
};

// IRQ0 masked while alive: the test calls the tick itself.
class TimerHeld {
 public:
  TimerHeld() { platform::Out8(0x21, platform::In8(0x21) | 0x01); }
  ~TimerHeld() { platform::Out8(0x21, platform::In8(0x21) & ~0x01); }
};

FakeOutput fake;

void FakeHandler() {
  if (fake.stuck) {
    sound::Output().OutputIdle = 0;
    sound::TimerTickAccounting();
    return;
  }
  sound::RunSampleHandler([] {
    sound::Output().OutputIdle = 0;
    sound::TakeFrame();
    ++fake.frames_played;
  });
}

class FakeDevice : public sound::TimerDrivenDevice {
 public:
  FakeDevice() : TimerDrivenDevice("Fake", false, 0) { Handler = FakeHandler; }
  bool Detect() override { return true; }
  uint16_t ActualRate(uint16_t rate) override {
    if (fake.on_actual_rate) fake.on_actual_rate();
    if (rate < fake.lowest) return fake.lowest;
    return static_cast<uint16_t>(rate / fake.rate_step * fake.rate_step);
  }
  void Start(uint16_t rate) override {
    fake.log.push_back("start " + std::to_string(Sequencer().RowsRead) + " rows, " +
                       (sound::CurrentBufferSource() == &sound::NoBuffer ? "none" : "other") + " " +
                       std::to_string(rate) + " Hz");
    SetRate(rate);
  }
  void Stop() override { fake.log.push_back("stop"); }
};

FakeDevice device;

class OutputTest : public SequencerTest {
 protected:
  void SetUp() override {
    SequencerTest::SetUp();
    fake = FakeOutput{};
    sound::Output() = {};
    sound::Timer() = {};
    sound::RegisterDevice(&device);
    sound::Output().MixRate = 16000;
  }
  void TearDown() override {
    Sequencer().Playing = 0;
    sound::StopOutput();
    sound::FreeMixBuffers();
    sound::Output() = {};
    SequencerTest::TearDown();
  }
};

TEST(OutputLayering, WithoutADeviceTheSequencerDoesNothing) {
  sound::Output() = {};
  Sequencer().OutputRate = 0;
  ApplyMixRate(22000);
  EXPECT_EQ(Sequencer().OutputRate, 0);
  Song song;
  StartSong(song);
  EXPECT_EQ(Sequencer().Playing, 0);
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
    Sequencer().OutputRate = 0;
    sound::Mixer().MaxFrames = c.max_frames;
    sound::SetTickCallback(nullptr, 0);
    ApplyMixRate(c.request);
    EXPECT_EQ(Sequencer().OutputRate, c.output_rate) << c.name;
    EXPECT_EQ(sound::Output().MixRate, c.mix_rate) << c.name;
    EXPECT_EQ(sound::Timer().TickCallback, &TickEntry) << c.name;
    EXPECT_EQ(sound::Timer().TickRate, 150) << c.name;
    sound::SetTickCallback(nullptr, 0);
    ApplyMixRate(c.request);  // the same rate again: the tick hook stays
    EXPECT_EQ(sound::Timer().TickCallback, nullptr) << c.name;
  }
}

TEST_F(OutputTest, StartSongFillsThreeBuffersThenStartsTheOutput) {
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  sound::Output().MixRate = 22000;
  sound::Output().UnderrunCount = 5;
  StartSong(song.Get());
  EXPECT_EQ(Sequencer().Playing, 1);
  EXPECT_EQ(Sequencer().OutputRate, 22000);
  // The three buffers were mixed (one row read) before the output started
  // with no buffer source; then the mixer's source went in.
  EXPECT_EQ(fake.log, (std::vector<std::string>{"start 1 rows, none 22000 Hz"}));
  EXPECT_EQ(sound::CurrentBufferSource(), &sound::TakeFullBuffer);
  EXPECT_EQ(sound::Output().OutputIdle, 0);  // waited until the output played
  EXPECT_GT(fake.frames_played, 0u);
  EXPECT_EQ(sound::Output().UnderrunCount, 0);
  EXPECT_EQ(Sequencer().AutoLowerRate, 1);
  EXPECT_EQ(sound::Mixer().MixRing.Header(1).FrameCount, 440);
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
  EXPECT_EQ(Sequencer().Playing, 0);
  EXPECT_TRUE(fake.log.empty()) << "the output never started";
}

TEST_F(OutputTest, StartSongOnAnEmptyRangeDoesNothing) {
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  Sequencer().StartOrderRequest = 2;
  StartSong(song.Get());
  EXPECT_EQ(Sequencer().Playing, 0);
  EXPECT_TRUE(fake.log.empty());
}

TEST_F(OutputTest, StopSongWaitsForIdleOrAKey) {
  for (const bool by_key : {false, true}) {
    TestSong song(4, 6, 125);
    song.AddPattern(1, 4).Orders({1});
    StartSong(song.Get());
    ASSERT_EQ(Sequencer().Playing, 1);
    // The output plays out the two buffers it holds and goes idle; a device
    // that never does is left by a key.
    fake.stuck = by_key;
    if (by_key) platform::BiosKeyboardPush(0x1C0D);
    const uint32_t before = fake.frames_played;
    StopSong();
    EXPECT_EQ(Sequencer().Playing, 0);
    EXPECT_EQ(sound::CurrentBufferSource(), &sound::NoBuffer);
    EXPECT_EQ(sound::Mixer().MixRing.Header(1).Data, nullptr);
    if (by_key) {
      EXPECT_EQ(sound::Output().OutputIdle, 0);
    } else {
      EXPECT_EQ(sound::Output().OutputIdle, 1);
      EXPECT_GE(fake.frames_played - before, 440u) << "what was mixed was played";
    }
    uint16_t key;
    while (platform::BiosKeyboardPop(key)) {
    }
    fake.stuck = false;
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
    sound::Output().MixRate = 22000;
    StartSong(song.Get());
    ASSERT_EQ(Sequencer().OutputRate, 22000) << c.name;
    {
      TimerHeld held;
      Sequencer().AutoLowerRate = c.auto_lower;
      for (int n = 1; n <= 3; ++n) sound::Mixer().MixRing.Header(n).Full = 0;
      sound::Mixer().FillRefused = 0;
      sound::Output().UnderrunCount = c.underruns;
      TickEntry();
    }
    EXPECT_EQ(sound::Output().UnderrunCount, 0) << c.name;
    EXPECT_EQ(Sequencer().OutputRate, c.output_rate_after) << c.name;
    EXPECT_EQ(sound::Output().MixRate, c.mix_rate_after) << c.name;
    // The new rate reaches the steps and the buffers at the next row.
    EXPECT_EQ(Sequencer().StepRate, 22000) << c.name;
    StopSong();
  }
}

TEST_F(OutputTest, TickEntryIsNotEnteredTwice) {
  // The rate lowering inside a tick asks the device for rates, where the
  // output interrupt may come and call TickEntry again.
  TestSong song(4, 6, 125);
  song.AddPattern(1, 4).Orders({1});
  sound::Output().MixRate = 22000;
  StartSong(song.Get());
  TimerHeld held;
  for (int n = 1; n <= 3; ++n) sound::Mixer().MixRing.Header(n).Full = 0;
  sound::Mixer().FillRefused = 0;
  const uint8_t tick = Position().TickInRow;
  uint8_t seen_inside = 0;
  int nested = 0;
  fake.on_actual_rate = [&] {
    if (nested++ > 0) return;
    TickEntry();
    seen_inside = Position().TickInRow;
  };
  sound::Output().UnderrunCount = 1;
  TickEntry();
  fake.on_actual_rate = nullptr;
  EXPECT_GT(nested, 0);
  EXPECT_EQ(seen_inside, tick + 1);  // the nested call did not advance the song
  EXPECT_EQ(Position().TickInRow, tick + 1);
  for (int n = 1; n <= 3; ++n) sound::Mixer().MixRing.Header(n).Full = 0;
  sound::Mixer().FillRefused = 0;
  TickEntry();  // the flag is clear again
  EXPECT_EQ(Position().TickInRow, tick + 2);
}

}  // namespace
}  // namespace player::testing
