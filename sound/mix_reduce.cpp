// Frame reductions shared by every output routine.
#include "sound/mix_reduce.h"

#include <algorithm>

namespace sound {
namespace {

constexpr int16_t Sat(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

GroupSums SumGroups(const MixFrame& frame) {
  const auto& v = frame.Values;
  // Group sums wrap at 16 bits: the sequencer's volume division keeps them in
  // range at the reader's normal levels, louder settings wrap as on the PC.
  const int a = v[0] + v[3] + v[4] + v[7] + v[8] + v[11] + v[12] + v[15];
  const int b = v[1] + v[2] + v[5] + v[6] + v[9] + v[10] + v[13] + v[14];
  return {static_cast<int16_t>(a), static_cast<int16_t>(b)};
}

int16_t MonoReduce(const MixFrame& frame) {
  const GroupSums g = SumGroups(frame);
  return Sat(int32_t{g.A} + g.B);
}

StereoPair StereoReduce(const MixFrame& frame, StereoMode mode, StereoState& state) {
  const GroupSums g = SumGroups(frame);
  switch (mode) {
    case StereoMode::Plain:
      return {Sat(2 * int32_t{g.A}), Sat(2 * int32_t{g.B})};
    case StereoMode::Mix: {
      const int32_t m = (int32_t{g.A} + g.B) >> 1;  // floor of the exact half
      return {Sat(g.A + m), Sat(g.B + m)};
    }
    case StereoMode::Mix2: {
      const int16_t a = static_cast<int16_t>(g.A >> 1);
      const int16_t b = static_cast<int16_t>(g.B >> 1);
      const int16_t m = static_cast<int16_t>(a + b);  // halves: cannot overflow
      const int16_t x = Sat((m >> 1) + int32_t{state.H});
      state.H = m;
      return {Sat(int32_t{a} + x), Sat(int32_t{b} + x)};
    }
  }
  return {0, 0};
}

int16_t OutputFilterStep(int16_t x, OutputFilterState& state) {
  const int32_t in = x;
  const int32_t y1 = in - (state.s1 >> 2) - (state.s1 >> 3);
  state.s1 = y1;
  const int32_t y2 = in + (state.s2 >> 1) + (state.s2 >> 2) + (state.s2 >> 4);
  state.s2 = y2;
  return Sat((y2 - 2 * y1) >> 1);
}

}  // namespace sound
