// The mix's float frames (-1..1) as 16-bit PCM: rounded half away from
// zero and limited, one frame or four at a time.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// x in -1..1 to 16 bits: x * 32767 rounded half away from zero, limited.
// The rounding without branches (its direction is as good as random), as
// std::round gives it: v + 0.5 toward v's sign is exact for |v| <= 32768,
// and its truncation is the rounded value.
inline int16_t To16(float x) {
  const float v = std::min(std::max(x * 32767.0f, -32768.0f), 32767.0f);
  return static_cast<int16_t>(v + std::copysign(0.5f, v));  // converts toward zero
}

#if defined(__SSE2__)
// Four of them at once.
inline __m128i Round4To16(__m128 x) {
  const __m128 v =
      _mm_min_ps(_mm_max_ps(_mm_mul_ps(x, _mm_set1_ps(32767.0f)), _mm_set1_ps(-32768.0f)),
                 _mm_set1_ps(32767.0f));
  const __m128 toward_v = _mm_or_ps(_mm_set1_ps(0.5f), _mm_and_ps(v, _mm_set1_ps(-0.0f)));
  return _mm_cvttps_epi32(_mm_add_ps(v, toward_v));
}
#endif

// A high-pass sink (high_pass.h) to the mix's 16-bit frames, both channels
// the same: for the one stream of a mix whose channels are equal, which so
// needs no float mix buffer.
struct IntoFrames16 {
  int16_t* to;
  void Put(size_t j, float y) const { to[2 * j] = to[2 * j + 1] = To16(y); }
#if defined(__SSE2__)
  void Put4(size_t j, __m128 y) const {
    const __m128i m = _mm_packs_epi32(Round4To16(y), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * j), _mm_unpacklo_epi16(m, m));
  }
#endif
};

// Left and right of `count` frames to interleaved 16-bit, as To16 gives
// each; with SSE2 four frames at a time (and one rounding for both when
// they are the same channel, eight at a time).
inline void ToFrames16(const float* left, const float* right, size_t count, int16_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; left == right && i + 8 <= count; i += 8) {
    const __m128i m =
        _mm_packs_epi32(Round4To16(_mm_loadu_ps(left + i)), Round4To16(_mm_loadu_ps(left + i + 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi16(m, m));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 8), _mm_unpackhi_epi16(m, m));
  }
  for (; i + 4 <= count; i += 4) {
    const __m128i l = Round4To16(_mm_loadu_ps(left + i));
    const __m128i r = Round4To16(_mm_loadu_ps(right + i));
    const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(l, l), _mm_packs_epi32(r, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), pairs);
  }
#endif
  for (; i < count; ++i) {
    out[2 * i] = To16(left[i]);
    out[2 * i + 1] = To16(right[i]);
  }
}

}  // namespace platform
