// The timer services: rates, the tick divider, hooking and restoring the
// timer, the chained BIOS tick, the interrupt controllers' masks, vectors
// and the DMA controller's programming.
#include <gtest/gtest.h>

#include "platform/address_space.h"
#include "platform/machine_time.h"
#include "sound/dma_ring.h"
#include "sound/interrupts.h"
#include "sound/output_device.h"
#include "sound/timer.h"
#include "tests/sound/output_fixture.h"

namespace sound::testing {
namespace {

using platform::PortAccess;

// An expected trace entry for an 8-bit write; comparing whole vectors of them checks the order of
// the writes as well as their ports and values.
PortAccess W(uint16_t port, uint16_t value) { return {0, port, value, true, 8}; }

TEST(TimerRates, ActualTimerRateIsTheNearestTheTimerGives) {
  struct Case {
    uint16_t request, rate, divisor;
  };
  // Nearness is judged on the resulting rates: for 16000, divisor 75 gives 15909 (91 off) and 74
  // gives 16124 (124 off). The expected divisors equal 1193180 over the actual rate with the
  // fraction dropped, so 150 has 7954 (from 7954.5) and 0 has 13558 (from 1193180 / 88).
  const Case cases[] = {
      {16000, 15909, 75},
      {22000, 22095, 54},
      {10000, 10026, 119},
      {150, 150, 7954},
      {44000, 44191, 27},
      // 0 counts as 1, and only the low 16 bits of 1193180 / 1 remain.
      {0, 88, 13558},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActualTimerRate(c.request), c.rate) << c.request;
    SetTimerRate(c.request);
    EXPECT_EQ(Timer().TimerDivisor, c.divisor) << c.request;
    EXPECT_EQ(Timer().TimerRate, 1193180 / c.divisor) << c.request;
  }
}

TEST(TimerRates, TheTickDividerCountsInterruptsPerTick) {
  struct Case {
    uint16_t timer_request;
    uint8_t tick_rate;
    uint16_t samples_per_tick, countdown, chain_increment;
  };
  // 15909 / 150 gives 106 interrupts per tick. At 100 Hz the quotient would be 0, so 1 is expected
  // instead, and the chain increment, counted in timer clocks, is then the divisor itself.
  const Case cases[] = {
      {16000, 150, 106, 1, 7950},  // 75 x 106
      {150, 150, 1, 1, 7954},
      {100, 150, 1, 1, 11931},  // a timer slower than the tick: every interrupt ticks
      {16000, 0, 0, 0, 75},     // no tick: the countdown wraps after 65536
  };
  for (const Case& c : cases) {
    SetTimerRate(c.timer_request);
    SetTickCallback(nullptr, c.tick_rate);
    EXPECT_EQ(Timer().SamplesPerTick, c.samples_per_tick) << c.timer_request;
    EXPECT_EQ(Timer().TickCountdown, c.countdown) << c.timer_request;
    EXPECT_EQ(Timer().ChainIncrement, c.chain_increment) << c.timer_request;
  }
}

class TimerPortTest : public OutputTest {};

TEST_F(TimerPortTest, HookTimerAndRestoreTimerWriteTheirBytes) {
  SelectDevice(FindDevice("DAC-Mono"));
  const platform::InterruptHandler bios = platform::GetIntVec(0x08);
  SetTimerRate(16000);
  platform::PortTrace trace;
  HookTimer();
  // The divisor goes out low byte first, as the control byte 36h announces: 75, then 0.
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{W(0x43, 0x36), W(0x40, 75), W(0x40, 0)}));
  EXPECT_TRUE(Timer().TimerHooked);
  EXPECT_EQ(platform::GetIntVec(0x08), Output().CurrentDevice->Handler);
  EXPECT_EQ(Timer().OldTimerVector, bios);
  SetTimerRate(22000);
  // Saving the vector a second time would store the device's own handler, and RestoreTimer could
  // then no longer bring the BIOS one back.
  HookTimer();  // again: only the divisor changes, the old vector is kept
  EXPECT_EQ(Timer().OldTimerVector, bios);
  trace.Clear();
  RestoreTimer();
  // The timer takes a count of 0 as 65536, which is the BIOS rate of 18.2 Hz.
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{W(0x43, 0x36), W(0x40, 0), W(0x40, 0)}));
  EXPECT_EQ(platform::GetIntVec(0x08), bios);
  EXPECT_FALSE(Timer().TimerHooked);
  trace.Clear();
  RestoreTimer();  // not hooked: nothing
  EXPECT_TRUE(trace.Writes().empty());
}

int ticks_seen = 0;
void CountTick() { ++ticks_seen; }
void AccountingOnly() { TimerTickAccounting(); }

TEST_F(TimerPortTest, TheBiosTickKeeps18Point2HzWhileTheTimerRunsAt15909Hz) {
  // A handler that does only the tick accounting, at 15909 Hz for 10 s.
  OutputDevice* d = FindDevice("DAC-Mono");
  SelectDevice(d);
  const platform::InterruptHandler saved = d->Handler;
  // HookTimer installs the current device's Handler, so the swap has to come before it; the saved
  // handler goes back afterwards because the device entry outlives this test.
  d->Handler = AccountingOnly;
  ticks_seen = 0;
  SetTimerRate(16000);
  SetTickCallback(CountTick, 150);
  const uint32_t bios_before = platform::BiosTickCount();
  HookTimer();
  platform::WaitUntil(platform::Now() + 10 * platform::PitClockHz);
  RestoreTimer();
  d->Handler = saved;
  const double bios_hz = (platform::BiosTickCount() - bios_before) / 10.0;
  // Each tick callback adds 7950 clocks to the chain, and the BIOS tick is due every 65536: 150.08
  // x 7950 / 65536 = 18.2.
  EXPECT_NEAR(bios_hz, 18.2, 0.182);
  // 15909 / 106 = 150.08 tick callbacks a second.
  EXPECT_NEAR(ticks_seen / 10.0, 150.08, 1.0);
}

TEST_F(TimerPortTest, IrqMasksAndVectors) {
  platform::Out8(0x21, 0xFF);
  platform::Out8(0xA1, 0xFF);
  platform::PortTrace trace;
  UnmaskIrq(10);
  // IRQ 10 is bit 2 of the second controller, FFh to FBh. Its requests reach the CPU through IRQ 2
  // of the first, so that bit is cleared too.
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{W(0xA1, 0xFB), W(0x21, 0xFB)}));
  trace.Clear();
  UnmaskIrq(7);
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{W(0x21, 0x7B)}));
  trace.Clear();
  MaskIrq(10);  // the cascade stays open
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{W(0xA1, 0xFF)}));
  trace.Clear();
  EndOfInterrupt(10);
  // An interrupt from the second controller has to be acknowledged at both.
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{W(0xA0, 0x20), W(0x20, 0x20)}));

  static auto handler = [] {};
  const platform::InterruptHandler old7 = platform::GetIntVec(0x0F);
  // IRQs 0 to 7 use vectors 08h to 0Fh and IRQs 8 to 15 use 70h to 77h, so 7 maps to 0Fh and 10 to
  // 72h.
  EXPECT_EQ(SetIrqVector(7, handler), old7);
  EXPECT_EQ(platform::GetIntVec(0x0F), handler);
  const platform::InterruptHandler old10 = platform::GetIntVec(0x72);
  EXPECT_EQ(SetIrqVector(10, handler), old10);
  EXPECT_EQ(platform::GetIntVec(0x72), handler);
}

TEST_F(TimerPortTest, ProgramDmaWritesTheChannelsPorts) {
  platform::PortTrace trace;
  ProgramDma(1, 0x58, 0x02, 0x3456, 0x0DAB);
  // The channel is masked first and unmasked last, so no transfer runs on half-set values. The
  // write to 0Ch resets the byte flip-flop, without which low and high bytes could be swapped.
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{W(0x0A, 0x05), W(0x0C, 0), W(0x0B, 0x59),
                                                     W(0x02, 0x56), W(0x02, 0x34), W(0x83, 0x02),
                                                     W(0x03, 0xAB), W(0x03, 0x0D), W(0x0A, 0x01)}));
  trace.Clear();
  // Channel 5: a word address, the page's bit 0 on top; the count unchanged.
  ProgramDma(5, 0x58, 0x03, 0x1000, 0x00FF);
  // Offset 1000h halves to 0800h, and bit 0 of page 03h comes in as 8000h, giving 8800h; the page
  // register gets 02h.
  EXPECT_EQ(trace.Writes(), (std::vector<PortAccess>{W(0xD4, 0x05), W(0xD8, 0), W(0xD6, 0x59),
                                                     W(0xC4, 0x00), W(0xC4, 0x88), W(0x8B, 0x02),
                                                     W(0xC6, 0xFF), W(0xC6, 0x00), W(0xD4, 0x01)}));
  trace.Clear();
  // Channel 2 belongs to the floppy drive and channel 4 is the cascade, so both are refused
  // without a single write.
  ProgramDma(2, 0x58, 0, 0, 0);
  ProgramDma(4, 0x58, 0, 0, 0);
  EXPECT_TRUE(trace.Writes().empty());
}

TEST_F(TimerPortTest, TheDmaRingLiesInOnePageAndStartsAt80h) {
  // Both hooks are set to something recognisable first, so that their reset by AllocateDmaRing can
  // be seen below.
  SetTickCallback(CountTick, 150);
  SetBufferSource(TakeFullBuffer);
  ASSERT_TRUE(AllocateDmaRing());
  const uint32_t linear = uint32_t{Ring().DmaRing.segment} * 16 + Ring().DmaRing.offset;
  EXPECT_EQ(Ring().DmaRing.segment % 0x1000, 0) << "page form";
  // The DMA address counter does not carry into the page register, so a ring across a 64 KiB
  // boundary would wrap to the start of its page.
  EXPECT_LE((linear & 0xFFFF) + DmaRingBytes, 0x10000u);
  EXPECT_LT(linear + DmaRingBytes, 0xA0000u) << "conventional memory";
  // The output's hooks are reset: an empty tick, a source answering nil.
  EXPECT_NE(Timer().TickCallback, &CountTick);
  EXPECT_NE(CurrentBufferSource(), &TakeFullBuffer);
  EXPECT_EQ(CurrentBufferSource()(), nullptr);
  const platform::FarPointer first = Ring().DmaRing;
  ASSERT_TRUE(AllocateDmaRing());  // once only
  EXPECT_EQ(Ring().DmaRing.segment, first.segment);
  EXPECT_EQ(Ring().DmaRing.offset, first.offset);
  StartDevice("DAC-Mono", 16000);
  const uint8_t* ring = platform::RealPointer(Ring().DmaRing);
  // 80h is the midpoint of unsigned 8-bit samples, hence silence.
  for (uint32_t i = 0; i < DmaRingBytes; ++i) ASSERT_EQ(ring[i], 0x80) << i;
  // AllocateDmaRing keeps a ring it finds, so a later test would otherwise be handed this one.
  Ring() = {};
}

}  // namespace
}  // namespace sound::testing
