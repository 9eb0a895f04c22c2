// Frame reductions shared by every output routine.
#include "sound/mix_reduce.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sound {
namespace {

constexpr int16_t Sat(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

// Group sums wrap at 16 bits: the sequencer's volume division keeps them in
// range at the reader's normal levels, louder settings wrap as on the PC.
// Summed in 32 bits and cut: the same low 16 bits as 16-bit additions.
inline GroupSums Groups(const MixFrame& frame) {
#if defined(__SSE2__)
  // Multiply-add by 0/1 masks picks each group's values and sums them in
  // pairs; two more additions finish both sums at once.
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&frame.Values[0]));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&frame.Values[8]));
  const __m128i mask_a = _mm_setr_epi16(1, 0, 0, 1, 1, 0, 0, 1);
  const __m128i mask_b = _mm_setr_epi16(0, 1, 1, 0, 0, 1, 1, 0);
  const __m128i a = _mm_add_epi32(_mm_madd_epi16(lo, mask_a), _mm_madd_epi16(hi, mask_a));
  const __m128i b = _mm_add_epi32(_mm_madd_epi16(lo, mask_b), _mm_madd_epi16(hi, mask_b));
  const __m128i pairs = _mm_add_epi32(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
  const __m128i sums = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(2, 3, 0, 1)));
  return {static_cast<int16_t>(_mm_cvtsi128_si32(sums)),
          static_cast<int16_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)))};
#else
  const auto& v = frame.Values;
  const int a = v[0] + v[3] + v[4] + v[7] + v[8] + v[11] + v[12] + v[15];
  const int b = v[1] + v[2] + v[5] + v[6] + v[9] + v[10] + v[13] + v[14];
  return {static_cast<int16_t>(a), static_cast<int16_t>(b)};
#endif
}

inline int16_t Mono(const MixFrame& frame) {
  const GroupSums g = Groups(frame);
  return Sat(int32_t{g.A} + g.B);
}

inline StereoPair Stereo(const MixFrame& frame, StereoMode mode, StereoState& state) {
  const GroupSums g = Groups(frame);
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

}  // namespace

GroupSums SumGroups(const MixFrame& frame) { return Groups(frame); }

int16_t MonoReduce(const MixFrame& frame) { return Mono(frame); }

StereoPair StereoReduce(const MixFrame& frame, StereoMode mode, StereoState& state) {
  return Stereo(frame, mode, state);
}

void MonoReduceFrames(const MixFrame* frames, uint32_t count, int16_t* out) {
  for (uint32_t i = 0; i < count; ++i) out[i] = Mono(frames[i]);
}

void StereoReduceFrames(const MixFrame* frames, uint32_t count, StereoMode mode, StereoState& state,
                        int16_t* out) {
  for (uint32_t i = 0; i < count; ++i) {
    const StereoPair pair = Stereo(frames[i], mode, state);
    out[size_t{2} * i] = pair.a;
    out[size_t{2} * i + 1] = pair.b;
  }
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
