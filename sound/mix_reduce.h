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

#if defined(__SSE2__)
// A frame's columns folded into its two group sums with 16-bit additions
// (the high half onto the low, then each value onto its mirror within a
// half of four: channels 1+4, 2+3, 5+8, 6+7 are always in the same group),
// so the sums wrap exactly as one by one. Only the first Width columns (4,
// 8 or 16) are loaded: the others must be 0. Value 0 of the result is group
// A, value 1 group B.
template <int Width>
inline __m128i FoldFrame(const MixFrame& frame) {
  const auto* values = reinterpret_cast<const __m128i*>(frame.Values.data());
  __m128i v;
  if constexpr (Width == 4) {
    v = _mm_loadl_epi64(values);
  } else {
    v = _mm_loadu_si128(values);
    if constexpr (Width == 16) v = _mm_add_epi16(v, _mm_loadu_si128(values + 1));
  }
  constexpr int Mirror = _MM_SHUFFLE(0, 1, 2, 3);
  v = _mm_add_epi16(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, Mirror), Mirror));
  if constexpr (Width != 4) v = _mm_add_epi16(v, _mm_srli_si128(v, 8));
  return v;
}
#endif

// Group sums wrap at 16 bits: the sequencer's volume division keeps them in
// range at the reader's normal levels, louder settings wrap as on the PC.
inline GroupSums Groups(const MixFrame& frame) {
#if defined(__SSE2__)
  const auto both = static_cast<uint32_t>(_mm_cvtsi128_si32(FoldFrame<FrameValues>(frame)));
  return {static_cast<int16_t>(both), static_cast<int16_t>(both >> 16)};
#else
  const auto& v = frame.Values;
  const int a = v[0] + v[3] + v[4] + v[7] + v[8] + v[11] + v[12] + v[15];
  const int b = v[1] + v[2] + v[5] + v[6] + v[9] + v[10] + v[13] + v[14];
  return {static_cast<int16_t>(a), static_cast<int16_t>(b)};
#endif
}

inline int16_t Mono(const MixFrame& frame) {
#if defined(__SSE2__)
  // sat(A + B) is the saturating 16-bit addition of the two sums.
  const __m128i sums = FoldFrame<FrameValues>(frame);
  return static_cast<int16_t>(_mm_cvtsi128_si32(_mm_adds_epi16(sums, _mm_srli_epi32(sums, 16))));
#else
  const GroupSums g = Groups(frame);
  return Sat(int32_t{g.A} + g.B);
#endif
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
