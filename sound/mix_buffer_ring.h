// The three buffers between the mixer and the sound output.
//
// A MixBuffer is MaxFrames MixFrames one after another; value k of a frame
// belongs to channel k (its column). The mixer fills the header at the write
// index and sets Full as its last write; the output takes headers through
// TakeFullBuffer and clears Full when it has played one. Each index belongs
// to one side only, so the Full bytes are the only shared state.
#pragma once
#include <array>
#include <cstdint>

#include "sound/atomic_value.h"

namespace sound {

constexpr int FrameValues = 16;  // values per MixFrame, one per channel

struct MixFrame {
  std::array<int16_t, FrameValues> Values;  // value k-1 is channel k
};
static_assert(sizeof(MixFrame) == 32);

struct MixBufferHeader {
  AtomicValue<uint8_t> Full{0};  // 0 = free for the mixer; else filled, not yet given back
  uint16_t FrameCount = 0;       // frames in the buffer
  uint16_t Rate = 0;             // output rate in Hz the frames were computed for
  uint8_t Channels = 0;          // values per frame, always 16
  uint8_t WidthCode = 0;         // always 1: two bytes per value
  // Leading values of each frame the mixer has written since the buffer was
  // zeroed (the song's channels); the values past them are 0.
  uint8_t Columns = 0;
  MixFrame* Data = nullptr;  // the MixBuffer, MaxFrames frames
};

constexpr int MixBufferCount = 3;

struct MixBufferRing {
  std::array<MixBufferHeader, MixBufferCount> Headers;  // numbered 1..3
  uint8_t WriteIndex = 1;                               // next header the mixer fills (mixer side)
  uint8_t ReadIndex = 1;  // next header handed to the output (output side)

  MixBufferHeader& Header(int n) { return Headers[static_cast<unsigned>(n - 1)]; }
};

// Next index of the ring: 1, 2, 3, 1, ...
constexpr uint8_t NextRingIndex(uint8_t index) { return index == MixBufferCount ? 1 : index + 1; }

// Buffer sources for the output framework. TakeFullBuffer hands out the header
// at the read index when it is Full (and advances the index), else nil; the
// header stays Full while it plays. NoBuffer always answers nil.
MixBufferHeader* TakeFullBuffer();
MixBufferHeader* NoBuffer();

// StartSong's ring set-up: both indices 1, every header cleared, and the
// buffers (MaxFrames frames each) zeroed when attached. The data blocks come
// from the player's data memory; AllocateMixBuffers takes them (false when
// memory runs out, with nothing kept) and FreeMixBuffers gives them back.
void ResetMixRing();
bool AllocateMixBuffers();
void FreeMixBuffers();

}  // namespace sound
