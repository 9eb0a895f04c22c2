// Frame reductions shared by every output routine.
#include "sound/mix_reduce.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sound {
namespace {

using reduce_detail::Groups;
using reduce_detail::Mono;
using reduce_detail::Sat;

// Single-frame form of the stereo reduction. StereoFrames repeats this arithmetic eight frames at
// a time and calls this for its remainder, so a change here must be made there too or the output
// would depend on where a run ends.
inline StereoPair Stereo(const MixFrame& frame, StereoMode mode, StereoState& state) {
  const GroupSums g = Groups(frame);
  switch (mode) {
    case StereoMode::Plain:
      // Doubling happens in 32 bits before the clamp: A = 20000 gives 40000, stored as 32767.
      return {Sat(2 * int32_t{g.A}), Sat(2 * int32_t{g.B})};
    case StereoMode::Mix: {
      const int32_t m = (int32_t{g.A} + g.B) >> 1;  // floor of the exact half
      return {Sat(g.A + m), Sat(g.B + m)};
    }
    case StereoMode::Mix2: {
      const int16_t a = static_cast<int16_t>(g.A >> 1);
      const int16_t b = static_cast<int16_t>(g.B >> 1);
      const int16_t m = static_cast<int16_t>(a + b);  // halves: cannot overflow
      // H still holds the previous frame's M here, so it is read before being replaced. With A =
      // 1000, B = 600 and H = 1234: a = 500, b = 300, m = 800, x = 400 + 1234 = 1634, the pair is
      // 2134 and 1934, and H becomes 800. Clamping x before the second addition matches the two
      // saturating additions of the vector path.
      const int16_t x = Sat((m >> 1) + int32_t{state.H});
      state.H = m;
      return {Sat(int32_t{a} + x), Sat(int32_t{b} + x)};
    }
  }
  // A mode value outside the enum gives silence and leaves H alone, as the default case of
  // StereoFrames does.
  return {0, 0};
}

}  // namespace

StereoPair StereoReduce(const MixFrame& frame, StereoMode mode, StereoState& state) {
  return Stereo(frame, mode, state);
}

namespace {

#if defined(__SSE2__)
using reduce_detail::FoldFrame;

// Four frames' (A, B) pairs, sign-extended to 32 bits: A in `a`, B in `b`.
template <int Width>
inline void Sums4(const MixFrame* f, __m128i& a, __m128i& b) {
  const __m128i lo = _mm_unpacklo_epi32(FoldFrame<Width>(f[0]), FoldFrame<Width>(f[1]));
  const __m128i hi = _mm_unpacklo_epi32(FoldFrame<Width>(f[2]), FoldFrame<Width>(f[3]));
  const __m128i pairs = _mm_unpacklo_epi64(lo, hi);
  // A sits in the low half of each 32-bit lane, so it is moved to the top before the arithmetic
  // shift copies its sign down; B is already there.
  a = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
  b = _mm_srai_epi32(pairs, 16);
}

template <int Width>
void MonoFrames(const MixFrame* frames, uint32_t count, int16_t* out) {
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i a0, b0, a1, b1;
    Sums4<Width>(frames + i, a0, b0);
    Sums4<Width>(frames + i + 4, a1, b1);
    // sat(A + B): the 32-bit sums packed with saturation.
    const __m128i mono = _mm_packs_epi32(_mm_add_epi32(a0, b0), _mm_add_epi32(a1, b1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mono);
  }
  // The last 0 to 7 frames. Mono folds all 16 columns whatever Width is, which agrees with the
  // loop above only because the unused columns are 0.
  for (; i < count; ++i) out[i] = Mono(frames[i]);
}

template <int Width>
void StereoFrames(const MixFrame* frames, uint32_t count, StereoMode mode, StereoState& state,
                  int16_t* out) {
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i a0, b0, a1, b1;
    Sums4<Width>(frames + i, a0, b0);
    Sums4<Width>(frames + i + 4, a1, b1);
    const __m128i a = _mm_packs_epi32(a0, a1);  // in range: no saturation
    const __m128i b = _mm_packs_epi32(b0, b1);
    __m128i left, right;
    switch (mode) {
      case StereoMode::Plain:
        left = _mm_adds_epi16(a, a);
        right = _mm_adds_epi16(b, b);
        break;
      case StereoMode::Mix: {
        // floor((A + B) / 2) lies in the 16-bit range.
        const __m128i m = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(a0, b0), 1),
                                          _mm_srai_epi32(_mm_add_epi32(a1, b1), 1));
        left = _mm_adds_epi16(a, m);
        right = _mm_adds_epi16(b, m);
        break;
      }
      case StereoMode::Mix2: {
        const __m128i ha = _mm_srai_epi16(a, 1);
        const __m128i hb = _mm_srai_epi16(b, 1);
        const __m128i m = _mm_add_epi16(ha, hb);
        // Each frame's held mid is the frame before's M: M shifted by one
        // frame, the state's H in front.
        const __m128i held =
            _mm_or_si128(_mm_slli_si128(m, 2), _mm_cvtsi32_si128(static_cast<uint16_t>(state.H)));
        const __m128i x = _mm_adds_epi16(_mm_srai_epi16(m, 1), held);
        // Value 7 is the eighth frame's M, carried into the next group or the remainder loop. It
        // may be stored only after held has taken the old H.
        state.H = static_cast<int16_t>(_mm_extract_epi16(m, 7));
        left = _mm_adds_epi16(ha, x);
        right = _mm_adds_epi16(hb, x);
        break;
      }
      default:
        left = right = _mm_setzero_si128();
    }
    auto* to = reinterpret_cast<__m128i*>(out + size_t{2} * i);
    // Interleaves to a, b pairs: frames 0 to 3 in the first store, 4 to 7 in the second.
    _mm_storeu_si128(to, _mm_unpacklo_epi16(left, right));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(left, right));
  }
  for (; i < count; ++i) {
    const StereoPair pair = Stereo(frames[i], mode, state);
    out[size_t{2} * i] = pair.a;
    out[size_t{2} * i + 1] = pair.b;
  }
}
#endif

}  // namespace

// The column count is rounded up to a fold width, so 5 columns use 8. Without SSE2 it is ignored
// and all 16 are summed.
void MonoReduceFrames(const MixFrame* frames, uint32_t count, int16_t* out, int columns) {
#if defined(__SSE2__)
  if (columns <= 4) return MonoFrames<4>(frames, count, out);
  if (columns <= 8) return MonoFrames<8>(frames, count, out);
  return MonoFrames<16>(frames, count, out);
#else
  for (uint32_t i = 0; i < count; ++i) out[i] = Mono(frames[i]);
#endif
}

// out needs room for 2 * count values. Since state carries H across calls, a run split into
// several calls gives the same values as one call.
void StereoReduceFrames(const MixFrame* frames, uint32_t count, StereoMode mode, StereoState& state,
                        int16_t* out, int columns) {
#if defined(__SSE2__)
  if (columns <= 4) return StereoFrames<4>(frames, count, mode, state, out);
  if (columns <= 8) return StereoFrames<8>(frames, count, mode, state, out);
  return StereoFrames<16>(frames, count, mode, state, out);
#else
  for (uint32_t i = 0; i < count; ++i) {
    const StereoPair pair = Stereo(frames[i], mode, state);
    out[size_t{2} * i] = pair.a;
    out[size_t{2} * i + 1] = pair.b;
  }
#endif
}

int16_t OutputFilterStep(int16_t x, OutputFilterState& state) {
  const int32_t in = x;
  // Each shift rounds down by itself, so merging them changes results for negative states: from s1
  // = s2 = -1, an input of 0 gives y1 = 2, y2 = -3 and an output of -4, while zero states give 0.
  const int32_t y1 = in - (state.s1 >> 2) - (state.s1 >> 3);
  state.s1 = y1;
  const int32_t y2 = in + (state.s2 >> 1) + (state.s2 >> 2) + (state.s2 >> 4);
  state.s2 = y2;
  return Sat((y2 - 2 * y1) >> 1);
}

}  // namespace sound
