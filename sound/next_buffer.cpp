// NextBuffer: the output interrupt gives back the buffer it played and takes
// the next, always holding one fetched ahead, so the mixer refills the third
// as soon as one comes back.
#include <atomic>

#include "sound/diagnostic_display.h"
#include "sound/output_device.h"
#include "sound/timer.h"

namespace sound {

extern BufferSourceFn BufferSource;

MixBufferHeader* CurrentHeader = nullptr;
MixBufferHeader* NextHeader = nullptr;
uint16_t FramesLeft = 0;
const MixFrame* FramePointer = nullptr;
uint16_t DeviceRate = 0;
std::atomic<uint8_t> OutputIdle{1};
std::atomic<uint16_t> UnderrunCount{0};
uint16_t LastReleasedCount = 1;
uint16_t DropFrames = 1;
std::atomic<uint16_t> MixRate{16000};
platform::ShortString<20> SelectedDeviceName{"Speaker"};
bool OutputFilter = false;

namespace {

// Set while NextBuffer runs: an interrupt that comes in between (through
// SetRate's port writes) gets nothing.
bool next_buffer_busy = false;

}  // namespace

uint16_t NextBuffer() {
  if (next_buffer_busy) return 0;
  next_buffer_busy = true;
  if (CurrentHeader != nullptr) {
    LastReleasedCount = CurrentHeader->FrameCount;
    CurrentHeader->Full = 0;
  }
  CurrentHeader = NextHeader;
  NextHeader = BufferSource();
  if (CurrentHeader == nullptr) {
    CurrentHeader = NextHeader;
    if (CurrentHeader != nullptr) {
      CurrentHeader->Full = 1;
      NextHeader = BufferSource();
    }
  }
  if (NextHeader != nullptr) NextHeader->Full = 1;

  const bool block_driven = CurrentDevice != nullptr && CurrentDevice->BlockDriven != 0;
  if (CurrentHeader != nullptr) {
    if (CurrentHeader->Rate != DeviceRate) {
      DeviceRate = CurrentHeader->Rate;
      if (CurrentDevice != nullptr) CurrentDevice->SetRate(DeviceRate);
    }
    FramePointer = CurrentHeader->Data;
    FramesLeft = CurrentHeader->FrameCount;
    if (block_driven) {
      FramesLeft = FramesLeft > DropFrames + 5 ? static_cast<uint16_t>(FramesLeft - DropFrames) : 5;
    }
  } else {
    if (LastReleasedCount != 1 && !block_driven) ++UnderrunCount;
    FramesLeft = 0;
    if (!block_driven) {
      // Nothing to play: the timer runs at the tick rate, so every interrupt
      // is a tick, until the next buffer's rate brings the device back.
      TickCountdown = 1;
      DeviceRate = TickRate;
      if (CurrentDevice != nullptr) CurrentDevice->SetRate(TickRate);
    }
  }
  ShowNumber(40, FramesLeft, 0x70);
  next_buffer_busy = false;
  return FramesLeft;
}

void ReleaseBuffers() {
  CurrentHeader = nullptr;
  NextHeader = nullptr;
  FramesLeft = 0;
  FramePointer = nullptr;
}

}  // namespace sound
