// The timer-driven sample handler that every output playing one frame per
// timer interrupt shares: fetch a buffer when the current one is used up,
// play one frame through the device's step, then the tick accounting.
#pragma once
#include "platform/cpu.h"
#include "sound/output_device.h"
#include "sound/timer.h"

namespace sound {

// `step` runs after FramesLeft has been decremented; it clears OutputIdle
// at its own point (the Sound Blaster outputs send their command first),
// reduces the frame at FramePointer, advances it and writes the hardware.
// With no frame to play nothing is written: the hardware keeps its value.
// OutputIdle is stored relaxed here: the handler and the foreground that
// reads it run on one thread, and a locked store at every sample costs more
// than the rest of a handler.
inline void SetOutputIdle(uint8_t idle) {
  Output().OutputIdle.store(idle, std::memory_order_relaxed);
}

template <typename Step>
inline void RunSampleHandler(Step&& step) {
  platform::Cli();
  if (Output().FramesLeft == 0) {
    Output().FramesLeft = NextBuffer();
    if (Output().FramesLeft == 0) {
      SetOutputIdle(1);
      TimerTickAccounting();
      return;
    }
  }
  --Output().FramesLeft;
  step();
  TimerTickAccounting();
}

// The frame to play now, and on to the next.
inline const MixFrame& TakeFrame() { return *Output().FramePointer++; }

// The operations every timer-driven device shares: the rate is the timer's.
class TimerDrivenDevice : public OutputDevice {
 public:
  using OutputDevice::OutputDevice;
  uint16_t ActualRate(uint16_t rate_hz) override { return ActualTimerRate(rate_hz); }
  void SetRate(uint16_t rate_hz) override {
    SetTimerRate(rate_hz);
    HookTimer();
  }
};

}  // namespace sound
