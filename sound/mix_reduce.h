// Frame reductions of the output routines: a MixFrame becomes one value
// (mono outputs) or two (stereo outputs), then unsigned 8-bit samples.
//
// Group A holds channels 1, 4, 5, 8, 9, 12, 13, 16 and group B channels
// 2, 3, 6, 7, 10, 11, 14, 15 (the Amiga's left/right pairing); each group is
// summed with 16-bit wrap-around.
#pragma once
#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sound/mix_buffer_ring.h"

namespace sound {

struct GroupSums {
  int16_t A;
  int16_t B;
};

// Inline: the timer-driven outputs reduce one frame an interrupt.
namespace reduce_detail {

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

}  // namespace reduce_detail

inline GroupSums SumGroups(const MixFrame& frame) { return reduce_detail::Groups(frame); }

// sat(A + B), the sum taken without loss.
inline int16_t MonoReduce(const MixFrame& frame) { return reduce_detail::Mono(frame); }

enum class StereoMode : uint8_t {
  Plain,  // a = sat(2A), b = sat(2B)
  Mix,    // each side plus half of both
  Mix2,   // halves plus a held mid value
};

struct StereoPair {
  int16_t a;  // from group A
  int16_t b;  // from group B
};

// What a stereo output routine keeps between frames: the mid value of Mix2,
// which is the previous frame's M (1234 before the first frame).
struct StereoState {
  int16_t H = 1234;
};

StereoPair StereoReduce(const MixFrame& frame, StereoMode mode, StereoState& state);

// Whole buffers at once, for offline rendering: `count` frames into `out`
// (one value per frame, or a, b pairs), the same values as frame by frame.
// Only the first `columns` values of each frame are read: the others must
// be 0, as a song's mixer leaves the columns past its channels
// (MixBufferHeader::Columns). Eight frames a step where SSE2 is there.
void MonoReduceFrames(const MixFrame* frames, uint32_t count, int16_t* out,
                      int columns = FrameValues);
void StereoReduceFrames(const MixFrame* frames, uint32_t count, StereoMode mode, StereoState& state,
                        int16_t* out, int columns = FrameValues);

// The two-pole filter of the mono outputs. Each output routine keeps its own
// states; both start at -1 (the DMA block filler starts them at 0).
struct OutputFilterState {
  int32_t s1 = -1;
  int32_t s2 = -1;
};
int16_t OutputFilterStep(int16_t x, OutputFilterState& state);

// High byte with its top bit inverted: unsigned 8-bit, 0x80 = silence.
constexpr uint8_t ToOutputByte(int16_t v) {
  return static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) ^ 0x80);
}

}  // namespace sound
