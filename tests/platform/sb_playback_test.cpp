// DMA playback of the DSP: sample timing, block-end interrupts and their
// acknowledge, the block commands of each DSP version, stereo byte order.
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/cpu.h"
#include "platform/devices/audio_device.h"
#include "tests/platform/sb_machine.h"

namespace core_test {
namespace {

using platform::In8;
using platform::MachineTicks;
using platform::Now;
using platform::Out8;

// Physical 30000h is the start of a 64 KB DMA page, so the ring, a few thousand bytes at most,
// never crosses a page end.
constexpr uint32_t Ring = 0x30000;
// Shared at file level because CardIrq is a plain function and cannot reach the fixture; SetUp
// puts both variables back for each test.
std::vector<MachineTicks> irq_times;
bool acknowledge = true;

// The end-of-interrupt to the controller goes out in either case, so with `acknowledge` false only
// the card's own line can hold back the next interrupt.
void CardIrq() {
  irq_times.push_back(Now());
  if (acknowledge) In8(0x22E);
  Out8(0x20, 0x20);
}

class SbPlaybackTest : public SbTest {
 protected:
  void SetUp() override {
    SbTest::SetUp();
    irq_times.clear();
    acknowledge = true;
  }

  // Reset, speaker on, IRQ 7 to CardIrq, the channel over a ring of `bytes`
  // counting up from 0.
  void Ready(uint16_t version, uint32_t bytes = 3500) {
    Card(version);
    ASSERT_GT(Reset(), 0);
    Write(0xD1);
    // Each byte holds its index modulo 256, so a level's value tells which byte was played: byte
    // 885 plays as 117.
    for (uint32_t i = 0; i < bytes; ++i) Memory(Ring)[i] = static_cast<uint8_t>(i);
    ProgramChannel(Ring, bytes);
    // IRQ 0 to 7 arrive at vectors 08h to 0Fh, hence 0Fh for IRQ 7.
    platform::SetIntVec(0x0F, CardIrq);
    UnmaskIrq(7);
    // Levels reported during the setup are dropped, so that levels_[0] is the first sample of the
    // test's own block.
    levels_.clear();
  }

  static void Wait(uint32_t ms) { platform::WaitUntil(Now() + platform::MillisecondsToTicks(ms)); }
  // The DSP takes the block length as bytes minus one, low byte first: 885 is 0375h, sent as 75h,
  // 03h, and plays 886 bytes.
  static void Length(uint16_t len) {
    Write(len & 0xFF);
    Write(len >> 8);
  }
};

TEST_F(SbPlaybackTest, SingleCycleBlockPlaysAtTheTimeConstantRate) {
  Ready(0x0105);
  Write(0x40);
  Write(211);  // 45 us a sample: 22222 Hz
  // Taken before the command: the exact times below hold only if sending the command and its
  // length costs no machine time.
  const MachineTicks start = Now();
  Write(0x14);
  Length(885);
  Wait(100);
  ASSERT_EQ(irq_times.size(), 1u);
  // 886 x 45 us is 39,870 us or 47,572 ticks, rounded down once for the whole block. Adding up
  // periods cut to 53 ticks would give only 46,958.
  EXPECT_EQ(irq_times[0] - start, 886ull * 45 * 1193180 / 1000000);
  ASSERT_EQ(levels_.size(), 886u);
  EXPECT_EQ(levels_[0].left, 0);
  EXPECT_EQ(levels_[885].left, 885 & 0xFF);
  // A period is 53.69 ticks; each moment is rounded down from the block's start, giving 53, then
  // 107 (107.39).
  EXPECT_EQ(levels_[0].time - start, 53u) << "the first byte one period after the command";
  EXPECT_EQ(levels_[1].time - start, 107u);
  EXPECT_FALSE(platform::CurrentSoundBlaster().playing);
}

// 256 - 165 gives 91 us a sample, so a block of 100 lasts 9.1 ms and six of them end within the 60
// ms wait, yet only the first end may interrupt.
TEST_F(SbPlaybackTest, UnacknowledgedInterruptBlocksTheNext) {
  Ready(0x0405);
  acknowledge = false;
  Write(0x40);
  Write(165);
  Write(0xC6);
  Write(0x00);
  Length(99);
  Wait(60);
  EXPECT_EQ(irq_times.size(), 1u) << "the line stays high until base + Eh is read";
  // The read lowers the line, and the next block end within 10 ms raises it again. CardIrq still
  // does not acknowledge, so the count stops at 2.
  In8(Base + 0x0E);
  Wait(10);
  EXPECT_EQ(irq_times.size(), 2u);
}

// `commands` goes to the DSP byte by byte, length included, so `block_bytes` is one more than the
// length in it.
struct BlockCase {
  const char* name;
  uint16_t version;
  std::vector<uint8_t> commands;  // after the time constant
  uint32_t block_bytes;
  bool high_speed;
  bool auto_init;
};

class SbBlockCommandTest : public SbPlaybackTest,
                           public ::testing::WithParamInterface<BlockCase> {};

// A block lasts 39.9 ms. The state is read as it starts, and 45 ms falls after its end but before
// a second block's end at 79.7 ms, so both kinds show one interrupt and only auto-initialise still
// plays.
TEST_P(SbBlockCommandTest, BlockEndsWithOneInterrupt) {
  const BlockCase& c = GetParam();
  Ready(c.version);
  Write(0x40);
  Write(211);
  for (uint8_t byte : c.commands) Write(byte);
  const platform::SoundBlasterState state = platform::CurrentSoundBlaster();
  EXPECT_TRUE(state.playing);
  EXPECT_EQ(state.block_bytes, c.block_bytes);
  EXPECT_EQ(state.high_speed, c.high_speed);
  EXPECT_EQ(state.auto_initialise, c.auto_init);
  Wait(45);
  EXPECT_EQ(irq_times.size(), 1u);
  EXPECT_EQ(platform::CurrentSoundBlaster().playing, c.auto_init);
}

// The high-speed cases set the length with 48h and start with 91h; the others carry the length
// behind the start command. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Commands, SbBlockCommandTest,
    ::testing::Values(BlockCase{"SingleCycle105", 0x0105, {0x14, 0x75, 0x03}, 886, false, false},
                      BlockCase{"HighSpeed201", 0x0201, {0x48, 0x75, 0x03, 0x91}, 886, true, false},
                      BlockCase{"HighSpeed405", 0x0405, {0x48, 0x75, 0x03, 0x91}, 886, true, false},
                      BlockCase{"AutoInit405", 0x0405, {0xC6, 0x00, 0x75, 0x03}, 886, false, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(SbPlaybackTest, VersionOneKnowsNoHighSpeedCommands) {
  Ready(0x0105);
  Write(0x48);
  Write(0x91);
  EXPECT_FALSE(platform::CurrentSoundBlaster().playing);
}

// Ready switched the speaker on, so D3h shows whether the DSP listens: it has no effect during the
// block and works once the 39.9 ms are over.
TEST_F(SbPlaybackTest, HighSpeedBlockHoldsTheDspBeforeVersion4) {
  Ready(0x0302);
  Write(0x40);
  Write(211);
  Write(0x48);
  Length(885);
  Write(0x91);
  Write(0xD3);  // ignored while the block plays
  EXPECT_TRUE(platform::CurrentSoundBlaster().speaker_on);
  Wait(45);
  Write(0xD3);
  EXPECT_FALSE(platform::CurrentSoundBlaster().speaker_on);
}

TEST_F(SbPlaybackTest, AutoInitialiseEndsAfterTheBlockOnDa) {
  Ready(0x0405);
  Write(0x40);
  Write(211);
  Write(0xC6);
  Write(0x00);
  Length(885);
  // Blocks end at 39.9 and 79.7 ms, so DAh arrives during the third. A fourth would end near 159.5
  // ms, inside the second wait, and would show up in the count.
  Wait(100);
  EXPECT_EQ(irq_times.size(), 2u);
  Write(0xDA);
  Wait(100);
  EXPECT_EQ(irq_times.size(), 3u) << "the block in progress still ends";
  EXPECT_FALSE(platform::CurrentSoundBlaster().playing);
}

// Both commands arrive during the first block. Two block ends pass in 100 ms, so an exit still
// pending would have stopped playback by then.
TEST_F(SbPlaybackTest, ContinueCancelsAPendingExit) {
  Ready(0x0405);
  Write(0x40);
  Write(211);
  Write(0xC6);
  Write(0x00);
  Length(885);
  Write(0xDA);
  Write(0x45);
  Wait(100);
  EXPECT_TRUE(platform::CurrentSoundBlaster().playing);
}

// The length counts bytes of both channels, while the time constant here counts frames: eight
// bytes take four periods.
TEST_F(SbPlaybackTest, Version4StereoFramesTakeLeftThenRight) {
  Ready(0x0405);
  Write(0x40);
  Write(211);   // 22222 frames a second
  Write(0xC0);  // single-cycle
  Write(0x20);
  Length(7);
  Wait(1);
  ASSERT_EQ(levels_.size(), 4u) << "eight bytes, four frames";
  EXPECT_EQ(levels_[0].left, 0);
  EXPECT_EQ(levels_[0].right, 1);
  EXPECT_EQ(levels_[1].left, 2);
  EXPECT_EQ(levels_[1].right, 3);
  EXPECT_EQ(levels_[3].time - levels_[0].time, 161u) << "one 45 us period per frame";
}

// With the mixer's switch each byte is a level of its own that changes one side while the other
// keeps its last value; the time constant counts bytes.
TEST_F(SbPlaybackTest, ProMixerStereoAlternatesFromTheLeft) {
  Ready(0x0302);
  WriteMixer(0x0E, 0x02);
  Write(0x40);
  Write(233);  // 43478 bytes a second: 21739 frames
  Write(0x14);
  Length(7);
  Wait(1);
  ASSERT_EQ(levels_.size(), 8u);
  EXPECT_EQ(levels_[0].left, 0);
  EXPECT_EQ(levels_[1].left, 0);
  EXPECT_EQ(levels_[1].right, 1);
  EXPECT_EQ(levels_[2].left, 2);
  EXPECT_EQ(levels_[2].right, 1);
  EXPECT_FALSE(platform::CurrentSoundBlaster().stereo) << "the block has ended";
}

TEST_F(SbPlaybackTest, SwitchOn4xMixerIsNotStereo) {
  Ready(0x0405);
  WriteMixer(0x0E, 0x02);
  Write(0x40);
  Write(211);
  Write(0x14);
  Length(3);
  Wait(1);
  ASSERT_EQ(levels_.size(), 4u);
  EXPECT_EQ(levels_[1].left, 1);
  EXPECT_EQ(levels_[1].right, 1);
}

// The 100 bytes would need only 4.5 ms. With the channel masked the block never ends, so the card
// still counts as playing until the reset.
TEST_F(SbPlaybackTest, TransferOnAnotherChannelStallsWithoutAnInterrupt) {
  Ready(0x0302);
  Out8(0x0A, 0x05);  // channel 1 masked: the program set up another one
  Write(0x40);
  Write(211);
  Write(0x14);
  Length(99);
  Wait(100);
  EXPECT_TRUE(irq_times.empty());
  EXPECT_TRUE(platform::CurrentSoundBlaster().stalled);
  Reset();
  EXPECT_FALSE(platform::CurrentSoundBlaster().playing) << "a reset ends it";
}

// Set up by hand because Ready is fixed to IRQ 7 and its vector.
TEST_F(SbPlaybackTest, InterruptComesOnTheConfiguredLine) {
  Card(0x0302, Base, 2);
  ASSERT_GT(Reset(), 0);
  ProgramChannel(Ring, 100);
  platform::SetIntVec(0x0A, CardIrq);
  UnmaskIrq(2);
  Write(0x40);
  Write(211);
  Write(0x14);
  Length(9);
  Wait(5);
  EXPECT_EQ(irq_times.size(), 1u) << "IRQ 2 reaches vector 0Ah";
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

// The triangle CDF: the share of a triangle of half-width 1 centred on 0
// that lies below u.
double TriangleBelow(double u) {
  // The early returns also keep the far end of the last level, 1e300, from being squared. Inside,
  // u = -0.5 gives 0.125 and u = 0.5 gives 0.875.
  if (u <= -1) return 0;
  if (u <= 0) return (1 + u) * (1 + u) / 2;
  if (u <= 1) return 1 - (1 - u) * (1 - u) / 2;
  return 1;
}

// The card's frames for the band-limited mix, from a stereo transfer of
// random bytes, against the triangle integrals of the levels worked out
// here from the moments the card gave them; rendered in pieces of odd
// sizes, as the mix asks.
TEST_F(SbPlaybackTest, TriangleFramesWeighEachLevelByItsMoments) {
  Ready(0x0405);
  // A fixed seed gives the same bytes in each run; the top byte is used because the low bits of
  // such a generator repeat quickly.
  uint32_t seed = 12345;
  for (uint32_t i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    Memory(Ring)[i] = static_cast<uint8_t>(seed >> 24);
  }
  // Moves the first level well away from time 0, so that `first`, 20 frames earlier, does not wrap
  // below zero.
  Wait(10);
  Write(0x40);
  Write(211);   // 22222 frames a second
  Write(0xC0);  // single-cycle, stereo
  Write(0x20);
  Length(1999);
  Wait(60);
  ASSERT_EQ(levels_.size(), 1000u);
  platform::AudioDevice* card = nullptr;
  for (const auto& d : platform::AudioDevices()) {
    if (d.device->Channels() == 2 && d.device->RendersTrianglesAtAnyRate()) card = d.device;
  }
  ASSERT_NE(card, nullptr);
  constexpr uint32_t Rate = 96000;
  const double span = double(platform::PitClockHz) / Rate;  // clocks per frame
  const auto first = static_cast<uint64_t>(double(levels_.front().time) / span) - 20;
  const auto end = static_cast<uint64_t>(double(levels_.back().time) / span) + 20;
  std::vector<float> frames;
  // Neighbouring pieces share their cut, so the appended frames must join without a gap or a
  // repeat.
  const uint64_t cuts[] = {first, first + 1, first + 777, (first + end) / 2, end};
  for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
    card->RenderTrianglesAtRate(Rate, cuts[i], cuts[i + 1], frames);
  }
  ASSERT_EQ(frames.size(), 2 * (end - first));
  double worst = 0;
  for (uint64_t n = first; n < end; ++n) {
    for (int c = 0; c < 2; ++c) {
      // Silence (80h) before the first level, then each level from its moment.
      double expected = 0;
      // A level counts by the part of the triangle around frame n that falls between its moment
      // and the next one's; the last level is held without end.
      for (size_t i = 0; i < levels_.size(); ++i) {
        const double from = double(levels_[i].time);
        const double to = i + 1 < levels_.size() ? double(levels_[i + 1].time) : 1e300;
        const int byte = c == 0 ? levels_[i].left : levels_[i].right;
        const double share = TriangleBelow((to - double(n) * span) / span) -
                             TriangleBelow((from - double(n) * span) / span);
        // 80h maps to 0, so the time before the first level needs no term.
        expected += (byte - 128) / 128.0 * share;
      }
      worst = std::max(worst, std::abs(frames[2 * (n - first) + c] - expected));
    }
  }
  EXPECT_LT(worst, 1e-6);
}

}  // namespace
}  // namespace core_test
