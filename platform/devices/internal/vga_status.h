// Internal to platform/: VGA input status register 1 (port 3DAh).
//
// The display refreshes at 60 Hz of machine time. Each frame starts with the
// vertical retrace, which lasts RetraceTicks; bit 3 is set during it. Bit 0
// (display disabled) is set during the same span: horizontal blanking is not
// modelled, since nothing polls it.
//
// Programs wait for the retrace by polling this port. A read with no change
// of state since the previous read lets machine time pass up to the next
// change, so such loops end after a read or two, in the virtual clock as in
// real time, and a wait for N retraces takes exactly N frames of machine
// time. A read after the state has changed (time passed elsewhere) answers
// at once.
#pragma once
#include <cstdint>

#include "platform/machine_time.h"
#include "platform/ports.h"

namespace platform {

class VgaStatus : public PortDevice {
 public:
  static constexpr uint16_t Port = 0x3DA;
  static constexpr uint32_t FramesPerSecond = 60;
  // About 1.4 ms of the 16.7 ms frame, the vertical blank of a 640x480 mode.
  static constexpr MachineTicks RetraceTicks = PitClockHz * 14 / 10000;

  static MachineTicks FrameStart(uint64_t frame);
  static uint64_t FrameAt(MachineTicks t);
  static bool InRetrace(MachineTicks t);
  // The first time after t at which InRetrace changes.
  static MachineTicks NextChange(MachineTicks t);

  uint8_t Read8(uint16_t port) override;
  void Write8(uint16_t port, uint8_t value) override {}

 private:
  bool have_last_ = false;
  MachineTicks last_read_ = 0;  // machine time the previous read answered for
};

}  // namespace platform
