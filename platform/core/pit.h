// The interval timer (8254) on 40h-43h and system control port 61h, as the
// speaker model sees them.
//
// Channel 0 raises IRQ0 at every terminal count: every `count` input clocks
// in modes 2 and 3. A control word stops a channel until its new count is
// written; the count then starts at once. A count written to a running
// channel in mode 2 or 3 takes effect at its next reload, as on the PC.
// BCD counting is not modelled (counts are binary).
#pragma once
#include <cstdint>
#include <functional>

#include "platform/machine_time.h"

namespace platform {

// A write that shapes the speaker signal: to port 42h, a control word for
// channel 2 at 43h, or port 61h; stamped with machine time.
struct SpeakerWrite {
  MachineTicks time;
  uint16_t port;
  uint8_t value;
};
// Called after each such write has taken effect (one listener; nullptr
// removes it).
void SetSpeakerListener(std::function<void(const SpeakerWrite&)> listener);

// Channel 2 and the speaker bits of port 61h as they are now.
struct Channel2State {
  uint8_t mode;        // 0..5
  uint32_t count;      // loaded count in clocks, 1..65536
  bool loaded;         // false between a control word and its count
  MachineTicks start;  // when the current count (or period) began
  bool gate;           // port 61h bit 0
  bool speaker_data;   // port 61h bit 1
};
Channel2State CurrentChannel2();

// Output of channel 2 at time `t` (not before the last write) under its
// present programming; the speaker sees output AND speaker_data.
bool Channel2Output(MachineTicks t);

}  // namespace platform
