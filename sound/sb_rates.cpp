/*
 * Works out which rate the card can really give for a requested one. The request is brought into
 * range, turned into a time constant, and the nearer of the two neighbouring rates is returned.
 */
#include "sound/sb_rates.h"

#include <cstdlib>

namespace sound {
namespace {

constexpr uint32_t MonoScale = 256000000u;    // 256 x 1,000,000: one byte a frame
constexpr uint32_t StereoScale = 128000000u;  // two bytes a frame

// Of the two rates next to the time constant, the nearer.
uint16_t Nearest(uint16_t r, uint32_t scale, uint8_t tc) {
  const long r1 = static_cast<long>(scale / (256u - tc));
  const long r2 = static_cast<long>(scale / (255u - tc));
  // On a tie the lower rate wins. For 22,050 Hz mono with high speed, tc is 210, the candidates
  // are 21,739 and 22,222, and 22,222 is nearer.
  return static_cast<uint16_t>(std::labs(r1 - r) <= std::labs(r2 - r) ? r1 : r2);
}

uint8_t TimeConstant(uint32_t scale, uint16_t r) {
  // The shift rounds the constant down. With r at 4,000 or more the mono quotient is at most
  // 64,000, so the subtraction cannot wrap.
  return static_cast<uint8_t>((65536u - scale / r) >> 8);
}

}  // namespace

uint16_t SbMonoRate(uint16_t rate_hz, SbRateLimits limits) {
  uint32_t r = rate_hz < LowestSbRate ? LowestSbRate : rate_hz;
  const bool capped = !limits.HighSpeed || (limits.StereoOutput && !limits.Sb16Found);
  if (capped && r > HighestPlainRate) r = HighestPlainRate;
  const uint8_t tc = TimeConstant(MonoScale, static_cast<uint16_t>(r));
  return Nearest(static_cast<uint16_t>(r), MonoScale / 256, tc);
}

uint16_t SbStereoRate(uint16_t rate_hz, SbRateLimits limits) {
  if (limits.Sb16Found) return SbMonoRate(rate_hz, limits);
  uint32_t r = rate_hz < LowestSbRate ? LowestSbRate : rate_hz;
  if ((!limits.HighSpeed || limits.StereoOutput) && r > HighestPlainRate) r = HighestPlainRate;
  const uint8_t tc = TimeConstant(StereoScale, static_cast<uint16_t>(r));
  return Nearest(static_cast<uint16_t>(r), StereoScale / 256, tc);
}

// The rate must not be 0, as it is a divisor. In mono, 22,222 gives 211.
uint8_t SbTimeConstant(uint16_t rate_hz, bool pro_stereo) {
  return TimeConstant(pro_stereo ? StereoScale : MonoScale, rate_hz);
}

}  // namespace sound
