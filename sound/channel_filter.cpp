// The per-channel low-pass of FillMixBuffer. Each level averages the value
// with a fraction of the previous unfiltered one, then restores the gain with
// shifted terms; the added bits round each shifted term to nearest.
#include <cstdint>

#include "sound/mixer.h"

namespace sound {
namespace {

// All arithmetic is signed 16-bit with wrap-around, as in 16-bit registers.
constexpr int16_t Wrap(int v) { return static_cast<int16_t>(v); }
constexpr int Bit(int16_t t, int n) { return (t >> n) & 1; }

template <int Level>
constexpr int16_t FilterValue(int16_t x, int16_t p) {
  if constexpr (Level == 1) {
    const auto t = static_cast<int16_t>(Wrap(x + (p >> 2)) >> 1);
    return Wrap(t + (t >> 1) + (t >> 4) + Bit(t, 0) + Bit(t, 3));
  } else if constexpr (Level == 2) {
    const auto t = static_cast<int16_t>(Wrap(x + (p >> 1)) >> 1);
    return Wrap(t + (t >> 2) + (t >> 4) + Bit(t, 1) + Bit(t, 3));
  } else {
    return static_cast<int16_t>(Wrap(x + p) >> 1);
  }
}

// Each value depends on the one before it only through that value's
// unfiltered input, so the loop carries no chain of results.
template <int Level>
int16_t FilterColumn(int16_t* column, uint16_t count, uint16_t stride, int16_t history) {
  int16_t previous = history;
  for (uint16_t i = 0; i < count; ++i) {
    int16_t& value = column[size_t{i} * stride];
    const int16_t x = value;
    value = FilterValue<Level>(x, previous);
    previous = x;
  }
  return previous;
}

}  // namespace

int16_t ChannelFilter(int16_t* column, uint16_t count, uint16_t stride, uint8_t level,
                      int16_t history) {
  if (count == 0) return history;
  switch (level) {
    case 1:
      return FilterColumn<1>(column, count, stride, history);
    case 2:
      return FilterColumn<2>(column, count, stride, history);
    case 3:
      return FilterColumn<3>(column, count, stride, history);
    default:
      return history;
  }
}

}  // namespace sound
