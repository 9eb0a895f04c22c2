// The interval timer: channel 0's interrupt rate, reprogramming, count
// readback, the BIOS tick and its chaining, channel 2 and port 61h.
#include <cstring>
#include <string>
#include <vector>

#include "platform/address_space.h"
#include "platform/core/pit.h"
#include "platform/internal/clock.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::In8;
using platform::MachineTicks;
using platform::Now;
using platform::Out8;
using platform::PitClockHz;

// Filled by CountingTimerHandler, which as a plain function has no fixture to write to; SetUp
// empties it for each test.
std::vector<MachineTicks> irq0_times;

void CountingTimerHandler() {
  irq0_times.push_back(Now());
  Out8(0x20, 0x20);
}

class TimerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    irq0_times.clear();
  }
};

struct RateCase {
  // 0 stands for 65536, the longest period of the counter.
  uint16_t divisor;
  size_t interrupts_in_one_second;  // floor(1193180 / divisor)
};

class TimerRateTest : public TimerTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(TimerRateTest, Channel0InterruptsEveryDivisorClocksExactly) {
  platform::SetIntVec(0x08, CountingTimerHandler);
  const MachineTicks start = Now();
  ProgramChannel0(GetParam().divisor);
  platform::WaitUntil(start + PitClockHz);
  // Checked before the loop so that a wrong number of interrupts is reported as such and not as a
  // wrong time.
  ASSERT_EQ(irq0_times.size(), GetParam().interrupts_in_one_second);
  const MachineTicks period = GetParam().divisor ? GetParam().divisor : 65536;
  for (size_t i = 0; i < irq0_times.size(); ++i) {
    // The first interrupt needs a full period, hence i + 1: with a divisor of 75 they come at 75,
    // 150, 225. Each time is compared with the start and not with the interrupt before, so a small
    // drift would add up and show.
    ASSERT_EQ(irq0_times[i], start + (i + 1) * period) << "interrupt " << i;
  }
}

// Partial periods bring no interrupt: 1193180 / 54 is 22095.9, so 22095 are expected, and divisor
// 0 gives 1193180 / 65536 = 18.2, so 18.
INSTANTIATE_TEST_SUITE_P(Divisors, TimerRateTest,
                         ::testing::Values(RateCase{1193, 1000}, RateCase{75, 15909},
                                           RateCase{54, 22095}, RateCase{7954, 150},
                                           RateCase{0, 18}),
                         [](const auto& info) {
                           return "Divisor" + std::to_string(info.param.divisor);
                         });

TEST_F(TimerTest, BiosTickRunsAt18Point2Hz) {
  platform::WaitUntil(PitClockHz);
  const uint32_t after_one_second = platform::BiosTickCount();
  EXPECT_GE(after_one_second, 18u);
  EXPECT_LE(after_one_second, 19u);
  platform::WaitUntil(10 * PitClockHz);
  // 11931800 / 65536 is 182.06, so tick 182 has come and tick 183 has not.
  EXPECT_EQ(platform::BiosTickCount(), 182u);
  EXPECT_EQ(ReadIsr(), 0) << "the BIOS handler sends its EOI";
}

TEST_F(TimerTest, BiosTickWrapsAtMidnightAndSetsTheDayFlag) {
  const uint32_t last_tick_of_day = 1573040 - 1;
  // The BIOS data area keeps the tick count in four bytes at 40:6C and the midnight flag at 40:70.
  // With the count set to the last tick of the day, one period of 65536 clocks is enough to cross
  // midnight.
  std::memcpy(platform::RealPointer(0x40, 0x6C), &last_tick_of_day, 4);
  platform::WaitUntil(65536);
  EXPECT_EQ(platform::BiosTickCount(), 0u);
  EXPECT_EQ(*platform::RealPointer(0x40, 0x70), 1);
}

// The sound code's pattern: the timer runs four times faster, the new
// handler calls the old one at every fourth interrupt and acknowledges the
// others itself; the BIOS still counts 18.2 ticks a second.
platform::InterruptHandler old_timer;
int fast_ticks;

// Each interrupt needs one EOI. At every fourth the old handler sends it, so this one must not
// send a second; at the other three there is nobody else to do it.
void FastTimerHandler() {
  if (++fast_ticks % 4 == 0) {
    old_timer();
  } else {
    Out8(0x20, 0x20);
  }
}

TEST_F(TimerTest, ChainedBiosHandlerKeepsTheTickRate) {
  old_timer = platform::GetIntVec(0x08);
  fast_ticks = 0;
  platform::SetIntVec(0x08, FastTimerHandler);
  // 16384 is a quarter of 65536, so four interrupts make one BIOS tick: 728 / 4 = 182.
  ProgramChannel0(16384);
  platform::WaitUntil(10 * PitClockHz);
  EXPECT_EQ(fast_ticks, 728);  // floor(11931800 / 16384)
  EXPECT_EQ(platform::BiosTickCount(), 182u);
}

TEST_F(TimerTest, CountWrittenWhileRunningTakesEffectAtTheNextReload) {
  platform::SetIntVec(0x08, CountingTimerHandler);
  const MachineTicks start = Now();
  ProgramChannel0(1000, 2);
  platform::WaitUntil(start + 500);
  Out8(0x40, 2000 & 0xFF);  // no control word: the counter keeps running
  Out8(0x40, 2000 >> 8);
  platform::WaitUntil(start + 5000);
  // The period under way still ends at 1000. The new count starts there, giving 1000 + 2000 = 3000
  // and then 5000.
  const std::vector<MachineTicks> expected = {start + 1000, start + 3000, start + 5000};
  EXPECT_EQ(irq0_times, expected);
}

TEST_F(TimerTest, ControlWordStopsTheChannelUntilItsCount) {
  platform::SetIntVec(0x08, CountingTimerHandler);
  // 34h is a control word for channel 0 in mode 2. It also ends the BIOS rate, so a whole second
  // passes without an interrupt.
  Out8(0x43, 0x34);
  platform::WaitUntil(PitClockHz);
  EXPECT_TRUE(irq0_times.empty());
  const MachineTicks written = Now();
  Out8(0x40, 100);
  Out8(0x40, 0);
  // The new count runs from its own write, giving interrupts at 100 and 200; the third, at 300,
  // lies past the end of this wait.
  platform::WaitUntil(written + 250);
  EXPECT_EQ(irq0_times, (std::vector<MachineTicks>{written + 100, written + 200}));
}

struct ReadbackCase {
  uint8_t mode;
  MachineTicks elapsed;
  uint16_t count;
};

class TimerReadbackTest : public TimerTest, public ::testing::WithParamInterface<ReadbackCase> {};

TEST_P(TimerReadbackTest, LatchedCountFollowsMachineTime) {
  const MachineTicks start = Now();
  ProgramChannel0(1000, GetParam().mode);
  platform::WaitUntil(start + GetParam().elapsed);
  Out8(0x43, 0x00);                 // latch channel 0
  platform::WaitUntil(Now() + 77);  // the latch holds while time passes
  // The port gives the low byte first, then the high one. Two statements fix that order, since C++
  // sets none for the operands of one expression.
  const uint8_t low = In8(0x40);
  const uint8_t high = In8(0x40);
  EXPECT_EQ(low | high << 8, GetParam().count);
}

// Mode 2 after 300 clocks reads 1000 - 300 = 700. Mode 3 starts anew at each half: 700 clocks are
// 200 into the second half, so 1000 - 2 * 200 = 600. Mode 0 has no reload and runs on below zero:
// 1000 - 1300 = -300, which is FED4h in sixteen bits.
INSTANTIATE_TEST_SUITE_P(Modes, TimerReadbackTest,
                         ::testing::Values(ReadbackCase{2, 300, 700},       // one down per clock
                                           ReadbackCase{2, 1300, 700},      // periodic
                                           ReadbackCase{3, 300, 400},       // two down per clock
                                           ReadbackCase{3, 700, 600},       // second half
                                           ReadbackCase{0, 1300, 0xFED4}),  // wraps on
                         [](const auto& info) {
                           return "Mode" + std::to_string(info.param.mode) + "After" +
                                  std::to_string(info.param.elapsed);
                         });

TEST_F(TimerTest, ReadBackCommandGivesStatusThenCount) {
  const MachineTicks start = Now();
  ProgramChannel0(1000, 2);
  platform::WaitUntil(start + 250);
  Out8(0x43, 0xC2);            // read-back: count and status of channel 0
  // B4h is 1011 0100 in binary: bit 7 is the output, bit 6 is clear once the count is loaded, 11
  // is low then high byte, 010 is mode 2 and the last 0 is binary counting. The count behind it is
  // 1000 - 250 = 750.
  EXPECT_EQ(In8(0x40), 0xB4);  // output high, count loaded, low/high access, mode 2
  EXPECT_EQ(In8(0x40), 750 & 0xFF);
  EXPECT_EQ(In8(0x40), 750 >> 8);
}

TEST_F(TimerTest, Channel2OneShotShowsOnPort61AndReachesTheSpeakerListener) {
  std::vector<platform::SpeakerWrite> writes;
  platform::SetSpeakerListener([&](const platform::SpeakerWrite& w) { writes.push_back(w); });
  Out8(0x61, In8(0x61) | 0x03);  // gate and speaker data on
  Out8(0x43, 0x90);              // channel 2, low byte only, mode 0
  const MachineTicks fired = Now();
  Out8(0x42, 40);
  EXPECT_EQ(In8(0x61) & 0x20, 0) << "output low while counting";
  platform::WaitUntil(fired + 39);
  EXPECT_EQ(In8(0x61) & 0x20, 0);
  platform::WaitUntil(fired + 40);
  EXPECT_EQ(In8(0x61) & 0x20, 0x20) << "high again after the count";

  const platform::Channel2State state = platform::CurrentChannel2();
  EXPECT_EQ(state.mode, 0);
  EXPECT_EQ(state.count, 40u);
  EXPECT_EQ(state.start, fired);
  EXPECT_TRUE(state.gate);
  EXPECT_TRUE(state.speaker_data);
  // Only the three port writes reach the listener; the reads of port 61h in between do not.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].port, 0x61);
  EXPECT_EQ(writes[1].port, 0x43);
  EXPECT_EQ(writes[1].value, 0x90);
  EXPECT_EQ(writes[2].port, 0x42);
  EXPECT_EQ(writes[2].value, 40);
  EXPECT_EQ(writes[2].time, fired);
  // The listener refers to the local vector, which ends with this test, so it is detached here.
  platform::SetSpeakerListener(nullptr);
}

TEST_F(TimerTest, Port61KeepsItsLowBitsAndGatesChannel2) {
  // Bit 0 gates channel 2 and bit 1 passes its output to the speaker. 0Ch sets neither, only bits
  // 2 and 3; 0Dh below adds the gate.
  Out8(0x61, 0x0C);
  EXPECT_EQ(In8(0x61) & 0x0F, 0x0C);
  EXPECT_EQ(In8(0x61) & 0x20, 0x20) << "mode 3 with the gate off: output high";
  EXPECT_FALSE(platform::CurrentChannel2().gate);
  Out8(0x61, 0x0D);
  EXPECT_TRUE(platform::CurrentChannel2().gate);
  Out8(0x61, In8(0x61) & ~0x03);
  EXPECT_EQ(In8(0x61) & 0x0F, 0x0C);
}

// The chip's control register can only be written, so a read gives FFh, as from a port that nobody
// claims.
TEST_F(TimerTest, ControlPortReadsBackAsOpenBus) { EXPECT_EQ(In8(0x43), 0xFF); }

}  // namespace
}  // namespace core_test
