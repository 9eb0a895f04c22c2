// Input status 1 (3DAh) in the virtual clock: 60 retraces per second of
// machine time, and polling loops that end at once in machine time.
#include "platform/devices/internal/vga_status.h"
#include "platform/machine_time.h"
#include "platform/ports.h"
#include "tests/platform/video_machine.h"

namespace {

using platform::In8;
using platform::MachineTicks;
using platform::Now;
using platform::PitClockHz;
using platform::VgaStatus;
using video_test::VideoMachine;

using Retrace = VideoMachine;

bool InRetrace() { return (In8(0x3DA) & 0x08) != 0; }

// The toolkit's WriteDacRange wait: while in retrace, then until retrace.
int WaitForNextRetrace() {
  int reads = 0;
  while (++reads, InRetrace()) {
  }
  while (++reads, !InRetrace()) {
  }
  return reads;
}

TEST(RetraceTiming, SixtyFramesFillOneSecondExactly) {
  EXPECT_EQ(VgaStatus::FrameStart(0), 0u);
  EXPECT_EQ(VgaStatus::FrameStart(60), PitClockHz);
  EXPECT_EQ(VgaStatus::FrameStart(120), 2u * PitClockHz);
  for (uint64_t frame : {1u, 59u, 61u, 1000u}) {
    const MachineTicks start = VgaStatus::FrameStart(frame);
    EXPECT_EQ(VgaStatus::FrameAt(start), frame);
    EXPECT_EQ(VgaStatus::FrameAt(start - 1), frame - 1);
    EXPECT_TRUE(VgaStatus::InRetrace(start));
    EXPECT_TRUE(VgaStatus::InRetrace(start + VgaStatus::RetraceTicks - 1));
    EXPECT_FALSE(VgaStatus::InRetrace(start + VgaStatus::RetraceTicks));
    EXPECT_FALSE(VgaStatus::InRetrace(start - 1));
  }
  // About 1.4 ms of a 16.7 ms frame.
  EXPECT_NEAR(double(VgaStatus::RetraceTicks) / PitClockHz, 0.0014, 0.0001);
}

TEST_F(Retrace, WaitingLoopEndsAtTheStartOfTheNextRetrace) {
  const MachineTicks before = Now();
  const int reads = WaitForNextRetrace();
  const MachineTicks after = Now();
  EXPECT_LE(reads, 4);
  EXPECT_GT(after, before);
  EXPECT_EQ(after, VgaStatus::FrameStart(VgaStatus::FrameAt(after)));
}

TEST_F(Retrace, SixtyRetracesPerSecondOfMachineTime) {
  WaitForNextRetrace();
  const MachineTicks start = Now();
  int retraces = 0;
  while (Now() < start + PitClockHz) {
    WaitForNextRetrace();
    ++retraces;
  }
  EXPECT_EQ(retraces, 60);
  EXPECT_EQ(Now(), start + PitClockHz);
}

TEST_F(Retrace, FadeOfThirtyStepsTakesThirtyFrames) {
  WaitForNextRetrace();
  const uint64_t first = VgaStatus::FrameAt(Now());
  for (int step = 0; step < 30; ++step) {
    WaitForNextRetrace();
    platform::Out8(0x3C8, 0);
    for (int i = 0; i < 768; ++i) platform::Out8(0x3C9, static_cast<uint8_t>(step));
  }
  EXPECT_EQ(VgaStatus::FrameAt(Now()), first + 30);
}

TEST_F(Retrace, RetraceLastsItsSpanWithBothBitsSet) {
  uint8_t status = 0;
  while (((status = In8(0x3DA)) & 0x08) == 0) {
  }
  const MachineTicks start = Now();
  EXPECT_EQ(status & 0x09, 0x09);
  // Polling on: the next read ends the retrace, RetraceTicks later.
  EXPECT_EQ(In8(0x3DA) & 0x09, 0x00);
  EXPECT_EQ(Now(), start + VgaStatus::RetraceTicks);
}

TEST_F(Retrace, AChangedStateIsReportedWithoutWaiting) {
  WaitForNextRetrace();
  EXPECT_FALSE(InRetrace());  // at the end of this retrace
  const MachineTicks later = VgaStatus::FrameStart(VgaStatus::FrameAt(Now()) + 1) + 10;
  platform::WaitUntil(later);
  const MachineTicks before = Now();
  EXPECT_TRUE(InRetrace());
  EXPECT_EQ(Now(), before);
}

TEST_F(Retrace, ARetraceOfALaterFrameIsReportedAtOnce) {
  // The previous read saw a retrace; this one falls in the retrace of a later
  // frame. The state changed twice in between, so nothing waits.
  WaitForNextRetrace();
  const uint64_t frame = VgaStatus::FrameAt(Now());
  platform::WaitUntil(VgaStatus::FrameStart(frame + 3) + 5);
  const MachineTicks before = Now();
  EXPECT_TRUE(InRetrace());
  EXPECT_EQ(Now(), before);
}

}  // namespace
