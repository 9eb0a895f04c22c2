// The printer-port DAC outputs and the ports they write.
#pragma once
#include <cstdint>

namespace sound {

extern uint16_t DacPort;       // 378h: the mono DAC, and group A of the DAC-SB outputs
extern uint16_t DacLeftPort;   // 378h: group A of the stereo DAC outputs
extern uint16_t DacRightPort;  // group B: 378h, or the machine's second DAC

// Filter states and mid values as at start (each handler has its own).
void ResetDacOutputState();

}  // namespace sound
