// FillRing: the DMA outputs' ring filler. The frames NextBuffer hands over
// are reduced to unsigned bytes (mono, or the group-B then the group-A byte
// of each stereo frame) and written into DmaRing at the write pointer,
// wrapping at its end, no further than the byte the controller is about to
// read.
#include <algorithm>
#include <cstring>

#include "platform/address_space.h"
#include "platform/ports.h"
#include "sound/dma_ring.h"
#include "sound/mix_reduce.h"
#include "sound/out_sb_dma.h"
#include "sound/output_device.h"
#include "sound/sb_access.h"

namespace sound {
namespace {

// Frames reduced and written to the ring in one step.
constexpr uint32_t FramesPerStep = 256;

// `count` bytes into the ring at `at`, wrapping at its end.
uint8_t* WriteRing(uint8_t* at, uint8_t* ring, uint8_t* end, const uint8_t* bytes, size_t count) {
  const size_t first = std::min<size_t>(count, static_cast<size_t>(end - at));
  std::memcpy(at, bytes, first);
  at += first;
  if (at == end) at = ring;
  if (first < count) {
    std::memcpy(at, bytes + first, count - first);
    at += count - first;
  }
  return at;
}

// Bytes the ring can take before the write pointer reaches the byte the
// controller reads next (its current count, low byte then high). 0: all of it.
int32_t FreeRingBytes(uint16_t channel) {
  const DmaRingState& r = Ring();
  const auto count_port = static_cast<uint16_t>(channel * 2 + 1);
  platform::Out8(0x0C, 0);
  const uint8_t low = platform::In8(count_port);
  const auto count = static_cast<uint16_t>(low | platform::In8(count_port) << 8);
  const int32_t play = int32_t{r.DmaRing.offset} + (DmaRingBytes - 1) - count;
  int32_t free = play - r.DmaWritePointer.offset;
  if (free < 0) free += DmaRingBytes;
  return free;
}

}  // namespace

void FillRing() {
  SbDmaState& out = DmaOutput();
  OutputState& output = Output();
  const bool stereo = Dsp().StereoOutput;
  const uint16_t n = NextBuffer();
  out.BlockFrames = static_cast<uint16_t>(out.BlockFrames + n);
  if (n < 10) return;
  uint32_t bytes = stereo ? 2u * n : n;
  const int32_t free = FreeRingBytes(out.SbDma);
  if (free != 0 && bytes > static_cast<uint32_t>(free)) bytes = static_cast<uint32_t>(free);
  const uint32_t frames = stereo ? bytes / 2 : bytes;

  if (out.FilterReset) {
    out.Filter = {0, 0};
    out.Stereo = {};
    out.FilterReset = false;
  }
  DmaRingState& r = Ring();
  uint8_t* const ring = platform::RealPointer(r.DmaRing);
  uint8_t* const end = ring + DmaRingBytes;
  uint8_t* at = platform::RealPointer(r.DmaWritePointer);
  const MixFrame* frame = output.FramePointer;
  const auto mode = static_cast<StereoMode>(out.StereoMixMode);
  // The reductions take whole runs of frames (reading only the song's
  // columns, the rest being zero); the values are those frame by frame.
  const int columns = output.CurrentHeader != nullptr ? output.CurrentHeader->Columns : FrameValues;
  int16_t values[2 * FramesPerStep];
  uint8_t step_bytes[2 * FramesPerStep];
  for (uint32_t done = 0; done < frames;) {
    const uint32_t count = std::min(frames - done, FramesPerStep);
    size_t written = 0;
    if (stereo) {
      StereoReduceFrames(frame, count, mode, out.Stereo, values, columns);
      for (uint32_t i = 0; i < count; ++i) {  // b then a
        step_bytes[written++] = ToOutputByte(values[2 * i + 1]);
        step_bytes[written++] = ToOutputByte(values[2 * i]);
      }
    } else {
      MonoReduceFrames(frame, count, values, columns);
      if (output.OutputFilter) {
        for (uint32_t i = 0; i < count; ++i) values[i] = OutputFilterStep(values[i], out.Filter);
      }
      for (uint32_t i = 0; i < count; ++i) step_bytes[written++] = ToOutputByte(values[i]);
    }
    at = WriteRing(at, ring, end, step_bytes, written);
    frame += count;
    done += count;
  }
  output.FramesLeft = 0;
  r.DmaWritePointer.offset = static_cast<uint16_t>(r.DmaRing.offset + (at - ring));
}

}  // namespace sound
