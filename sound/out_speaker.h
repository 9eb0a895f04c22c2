// The PC speaker output's tables.
#pragma once
#include <array>
#include <cstdint>

#include "sound/mix_reduce.h"

namespace sound {

// Indexed by the unsigned sample byte, falling from 64 to 1.
extern const std::array<uint8_t, 256> SpeakerCurve;
struct SpeakerState {
  // Channel 2 counts for the current TimerDivisor, rebuilt by Start and SetRate.
  std::array<uint8_t, 256> SpeakerPulses{};
  OutputFilterState Filter;
  uint8_t HeldCount = 0;  // the pulse the next interrupt starts
};

namespace state {
extern SpeakerState speaker;
}
inline SpeakerState& Speaker() { return state::speaker; }

}  // namespace sound
