// The per-channel low-pass of FillMixBuffer. Each level averages the value
// with a fraction of the previous unfiltered one, then restores the gain with
// shifted terms; the added bits round each shifted term to nearest.
#include <cstdint>

#include "sound/mixer.h"

namespace sound {
namespace {

// All arithmetic is signed 16-bit with wrap-around, as the original registers.
constexpr int16_t Wrap(int v) { return static_cast<int16_t>(v); }
constexpr int Bit(int16_t t, int n) { return (t >> n) & 1; }

constexpr int16_t FilterValue(uint8_t level, int16_t x, int16_t p) {
  switch (level) {
    case 1: {
      const int16_t t = static_cast<int16_t>(Wrap(x + (p >> 2)) >> 1);
      return Wrap(t + (t >> 1) + (t >> 4) + Bit(t, 0) + Bit(t, 3));
    }
    case 2: {
      const int16_t t = static_cast<int16_t>(Wrap(x + (p >> 1)) >> 1);
      return Wrap(t + (t >> 2) + (t >> 4) + Bit(t, 1) + Bit(t, 3));
    }
    default:
      return static_cast<int16_t>(Wrap(x + p) >> 1);
  }
}

}  // namespace

int16_t ChannelFilter(int16_t* column, uint16_t count, uint16_t stride, uint8_t level,
                      int16_t history) {
  if (count == 0 || level < 1 || level > 3) return history;
  int16_t previous = history;
  for (uint16_t i = 0; i < count; ++i) {
    int16_t& value = column[uint32_t{i} * stride];
    const int16_t x = value;
    value = FilterValue(level, x, previous);
    previous = x;
  }
  return previous;
}

}  // namespace sound
