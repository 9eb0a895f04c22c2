// The printer-port DAC outputs and the ports they write.
#pragma once
#include <array>
#include <cstdint>

#include "sound/mix_reduce.h"

namespace sound {

struct DacState {
  uint16_t DacPort = 0x378;       // the mono DAC, and group A of the DAC-SB outputs
  uint16_t DacLeftPort = 0x378;   // group A of the stereo DAC outputs
  uint16_t DacRightPort = 0x378;  // group B: 378h, or the machine's second DAC
  OutputFilterState MonoFilter;
  std::array<StereoState, 3> Stereo{};  // plain, Mix, Mix2: each handler its own mid value
};

namespace state {
extern DacState dac;
}
inline DacState& Dac() { return state::dac; }

}  // namespace sound
