#include "platform/devices/internal/vga_status.h"

namespace platform {

namespace {

constexpr uint8_t DisplayDisabledBit = 0x01;
constexpr uint8_t VerticalRetraceBit = 0x08;

}  // namespace

// Frame k starts at the first clock t with t * 60 >= k * PitClockHz, so that
// exactly 60 frames start in every second of machine time.
MachineTicks VgaStatus::FrameStart(uint64_t frame) {
  return (frame * PitClockHz + FramesPerSecond - 1) / FramesPerSecond;
}

uint64_t VgaStatus::FrameAt(MachineTicks t) { return t * FramesPerSecond / PitClockHz; }

bool VgaStatus::InRetrace(MachineTicks t) { return t - FrameStart(FrameAt(t)) < RetraceTicks; }

MachineTicks VgaStatus::NextChange(MachineTicks t) {
  const uint64_t frame = FrameAt(t);
  const MachineTicks retrace_end = FrameStart(frame) + RetraceTicks;
  return t < retrace_end ? retrace_end : FrameStart(frame + 1);
}

uint8_t VgaStatus::Read8(uint16_t port) {
  MachineTicks now = Now();
  bool retrace = InRetrace(now);
  if (have_last_ && NextChange(last_read_) > now) {
    // No change since the previous read: a polling loop. Answer as at the
    // next change; should the clock pass beyond it (a coarse quantum), the
    // loop still sees the change it waits for.
    const MachineTicks change = NextChange(last_read_);
    WaitUntil(change);
    now = change;
    retrace = !retrace;
  }
  have_last_ = true;
  last_read_ = now;
  return retrace ? VerticalRetraceBit | DisplayDisabledBit : 0;
}

}  // namespace platform
