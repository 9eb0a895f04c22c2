// The mix's DC-blocking high-pass, as the coupling capacitor of a line
// output: y[k] = x[k] - x[k-1] + p y[k-1], four frames a step (SSE2 where
// there is one), each output handed to a sink that stores or adds it.
#pragma once
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::high_pass {

// The pole: a corner of about 5 Hz at 48 kHz.
constexpr float Pole = 0.99935f;

// Sinks: where the filtered frames go: stored, when it is the first to
// reach a mix buffer and covers all of it (no zeroing pass before), or
// added to what is there. Put4 takes four frames in a vector.
template <bool Store>
struct Into {
  float* to;
  void Put(size_t j, float y) const {
    if constexpr (Store) {
      to[j] = y;
    } else {
      to[j] += y;
    }
  }
#if defined(__SSE2__)
  void Put4(size_t j, __m128 y) const {
    if constexpr (!Store) y = _mm_add_ps(_mm_loadu_ps(to + j), y);
    _mm_storeu_ps(to + j, y);
  }
#endif
};

template <class A, class B>
struct IntoBoth {
  A a;
  B b;
  void Put(size_t j, float y) const {
    a.Put(j, y);
    b.Put(j, y);
  }
#if defined(__SSE2__)
  void Put4(size_t j, __m128 y) const {
    a.Put4(j, y);
    b.Put4(j, y);
  }
#endif
};

struct Nowhere {
  void Put(size_t, float) const {}
#if defined(__SSE2__)
  void Put4(size_t, __m128) const {}
#endif
};

#if defined(__SSE2__)
// The lanes one place up, zero into the first: [0, v0, v1, v2].
inline __m128 ShiftUp(__m128 v) { return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)); }
#endif

// The high-pass over one channel of `n` frames at `in` (`stride` floats
// apart), y[k] = x[k] - x[k-1] + p y[k-1], each output to `sink`. Four
// frames a step, so that the chain from one step to the next is one
// multiply-add: with e[k] = x[k] - x[k-1] and h the recurrence over the
// step's own e (h[0] = e[0], h[k] = e[k] + p h[k-1]), y[k] = h[k] +
// p^(k+1) y[-1].
template <class Sink>
void Run(float& last_in, float& last_out, const float* in, size_t stride, size_t n,
         const Sink& sink) {
  constexpr float P1 = Pole, P2 = P1 * P1, P3 = P2 * P1, P4 = P3 * P1;
  size_t j = 0;
#if defined(__SSE2__)
  if (stride == 1 && n >= 4) {
    // The same operations lane by lane as the scalar step below, so the
    // same bits: h by three passes of h = e + p (h shifted up a lane), each
    // pass making one more lane final.
    const __m128 p = _mm_set1_ps(P1);
    const __m128 powers = _mm_setr_ps(P1, P2, P3, P4);
    __m128 out = _mm_set1_ps(last_out);
    // e: the first step's input before it is last_in, a later step's is
    // the frame before it in `in`.
    auto step = [&](__m128 e) {
      __m128 h = _mm_add_ps(e, _mm_mul_ps(p, ShiftUp(e)));
      h = _mm_add_ps(e, _mm_mul_ps(p, ShiftUp(h)));
      h = _mm_add_ps(e, _mm_mul_ps(p, ShiftUp(h)));
      const __m128 y = _mm_add_ps(h, _mm_mul_ps(powers, out));
      sink.Put4(j, y);
      out = _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 3, 3, 3));
    };
    const __m128 x = _mm_loadu_ps(in);
    step(_mm_sub_ps(x, _mm_move_ss(ShiftUp(x), _mm_set_ss(last_in))));
    for (j = 4; j + 4 <= n; j += 4)
      step(_mm_sub_ps(_mm_loadu_ps(in + j), _mm_loadu_ps(in + j - 1)));
    last_out = _mm_cvtss_f32(out);
    last_in = in[j - 1];
  }
#endif
  for (; j + 4 <= n; j += 4) {
    const float* x = in + j * stride;
    const float x0 = x[0], x1 = x[stride], x2 = x[2 * stride], x3 = x[3 * stride];
    const float e0 = x0 - last_in, e1 = x1 - x0, e2 = x2 - x1, e3 = x3 - x2;
    const float h1 = e1 + P1 * e0, h2 = e2 + P1 * h1, h3 = e3 + P1 * h2;
    sink.Put(j, e0 + P1 * last_out);
    sink.Put(j + 1, h1 + P2 * last_out);
    sink.Put(j + 2, h2 + P3 * last_out);
    last_out = h3 + P4 * last_out;
    sink.Put(j + 3, last_out);
    last_in = x3;
  }
  for (; j < n; ++j) {
    const float x = in[j * stride];
    const float y = x - last_in + Pole * last_out;
    last_in = x;
    last_out = y;
    sink.Put(j, y);
  }
}

#if defined(__SSE2__)
// Both channels of interleaved stereo, four frames a step as Run's scalar
// step and with the same operations lane by lane: a vector holds
// two frames (left, right, left, right), so h takes one pass over the
// step's first two frames and two over its last two. Returns the frames
// done (whole steps); the channels' state is in last_in and last_out.
template <class Left, class Right>
size_t RunStereo(float last_in[2], float last_out[2], const float* in, size_t n, const Left& left,
                 const Right& right) {
  constexpr float P1 = Pole, P2 = P1 * P1, P3 = P2 * P1, P4 = P3 * P1;
  const __m128 p = _mm_set1_ps(P1);
  const __m128 powers_a = _mm_setr_ps(P1, P1, P2, P2);
  const __m128 powers_b = _mm_setr_ps(P3, P3, P4, P4);
  __m128 out = _mm_setr_ps(last_out[0], last_out[1], last_out[0], last_out[1]);
  auto shift_frame = [](__m128 v) {  // [0, 0, v0, v1]
    return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8));
  };
  // ea and eb: x minus the frame before, for the step's first two frames
  // and its last two.
  size_t j = 0;
  auto step = [&](__m128 ea, __m128 eb) {
    const __m128 ha = _mm_add_ps(ea, _mm_mul_ps(p, shift_frame(ea)));
    __m128 hb = _mm_add_ps(eb, _mm_mul_ps(p, _mm_movehl_ps(ha, ha)));
    hb = _mm_add_ps(eb, _mm_mul_ps(p, _mm_shuffle_ps(ha, hb, _MM_SHUFFLE(1, 0, 3, 2))));
    const __m128 ya = _mm_add_ps(ha, _mm_mul_ps(powers_a, out));
    const __m128 yb = _mm_add_ps(hb, _mm_mul_ps(powers_b, out));
    left.Put4(j, _mm_shuffle_ps(ya, yb, _MM_SHUFFLE(2, 0, 2, 0)));
    right.Put4(j, _mm_shuffle_ps(ya, yb, _MM_SHUFFLE(3, 1, 3, 1)));
    out = _mm_shuffle_ps(yb, yb, _MM_SHUFFLE(3, 2, 3, 2));
  };
  if (n < 4) return 0;
  const __m128 before = _mm_setr_ps(0, 0, last_in[0], last_in[1]);
  const __m128 a = _mm_loadu_ps(in);
  step(_mm_sub_ps(a, _mm_shuffle_ps(before, a, _MM_SHUFFLE(1, 0, 3, 2))),
       _mm_sub_ps(_mm_loadu_ps(in + 4), _mm_loadu_ps(in + 2)));
  for (j = 4; j + 4 <= n; j += 4) {
    const float* x = in + 2 * j;
    step(_mm_sub_ps(_mm_loadu_ps(x), _mm_loadu_ps(x - 2)),
         _mm_sub_ps(_mm_loadu_ps(x + 4), _mm_loadu_ps(x + 2)));
  }
  _mm_storel_pi(reinterpret_cast<__m64*>(last_out), out);
  last_in[0] = in[2 * j - 2];
  last_in[1] = in[2 * j - 1];
  return j;
}
#endif

}  // namespace platform::high_pass
