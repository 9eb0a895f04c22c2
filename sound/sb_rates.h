// The rates a Sound Blaster gives by DMA, and the time constants that set
// them: pure arithmetic over what bounds the rate (the card's generation and
// the mode), so that it can be worked out without a card.
//
// The DSP's time constant is 256 - 1,000,000 / (bytes a second): a mono or
// version-4 card takes the frame rate, a Pro card in stereo twice it.
#pragma once
#include <cstdint>

namespace sound {

struct SbRateLimits {
  bool HighSpeed = false;     // the DSP has the high-speed commands (2.00 and above)
  bool StereoOutput = false;  // the output plays stereo
  bool Sb16Found = false;     // a version-4 card
};

// Without high speed (or in stereo on a card below version 4) a rate stops
// at 21,800 Hz; below 4,000 Hz it is raised to 4,000.
constexpr uint16_t HighestPlainRate = 21800;
constexpr uint16_t LowestSbRate = 4000;

// The rate the card gives for `rate_hz`, mono: one byte a frame.
uint16_t SbMonoRate(uint16_t rate_hz, SbRateLimits limits);
// In stereo: a version-4 card as in mono, an older one two bytes a frame.
uint16_t SbStereoRate(uint16_t rate_hz, SbRateLimits limits);
// The time constant for a rate the card gives; `pro_stereo`: two bytes a
// frame through one constant.
uint8_t SbTimeConstant(uint16_t rate_hz, bool pro_stereo);

}  // namespace sound
