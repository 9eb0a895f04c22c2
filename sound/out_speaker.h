// The PC speaker output's tables.
#pragma once
#include <array>
#include <cstdint>

namespace sound {

// Indexed by the unsigned sample byte, falling from 64 to 1.
extern const std::array<uint8_t, 256> SpeakerCurve;
// Channel 2 counts for the current TimerDivisor, rebuilt by Start and SetRate.
extern std::array<uint8_t, 256> SpeakerPulses;

// The filter states and the held count as at start.
void ResetSpeakerOutputState();

}  // namespace sound
