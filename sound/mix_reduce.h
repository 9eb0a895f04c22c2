// Frame reductions of the output routines: a MixFrame becomes one value
// (mono outputs) or two (stereo outputs), then unsigned 8-bit samples.
//
// Group A holds channels 1, 4, 5, 8, 9, 12, 13, 16 and group B channels
// 2, 3, 6, 7, 10, 11, 14, 15 (the Amiga's left/right pairing); each group is
// summed with 16-bit wrap-around.
#pragma once
#include <cstdint>

#include "sound/mix_buffer_ring.h"

namespace sound {

struct GroupSums {
  int16_t A;
  int16_t B;
};
GroupSums SumGroups(const MixFrame& frame);

// sat(A + B), the sum taken without loss.
int16_t MonoReduce(const MixFrame& frame);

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
