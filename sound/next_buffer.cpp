// NextBuffer: the output interrupt gives back the buffer it played and takes
// the next, always holding one fetched ahead, so the mixer refills the third
// as soon as one comes back.
#include "sound/diagnostic_display.h"
#include "sound/output_device.h"
#include "sound/timer.h"

namespace sound {

uint16_t NextBuffer() {
  if (Output().NextBufferBusy) return 0;
  Output().NextBufferBusy = true;
  if (Output().CurrentHeader != nullptr) {
    Output().LastReleasedCount = Output().CurrentHeader->FrameCount;
    Output().CurrentHeader->Full = 0;
  }
  Output().CurrentHeader = Output().NextHeader;
  Output().NextHeader = Output().BufferSource();
  if (Output().CurrentHeader == nullptr) {
    Output().CurrentHeader = Output().NextHeader;
    if (Output().CurrentHeader != nullptr) {
      Output().CurrentHeader->Full = 1;
      Output().NextHeader = Output().BufferSource();
    }
  }
  if (Output().NextHeader != nullptr) Output().NextHeader->Full = 1;

  const bool block_driven =
      Output().CurrentDevice != nullptr && Output().CurrentDevice->BlockDriven != 0;
  if (Output().CurrentHeader != nullptr) {
    if (Output().CurrentHeader->Rate != Output().DeviceRate) {
      Output().DeviceRate = Output().CurrentHeader->Rate;
      if (Output().CurrentDevice != nullptr) Output().CurrentDevice->SetRate(Output().DeviceRate);
    }
    Output().FramePointer = Output().CurrentHeader->Data;
    Output().FramesLeft = Output().CurrentHeader->FrameCount;
    if (block_driven) {
      Output().FramesLeft = Output().FramesLeft > Output().DropFrames + 5
                                ? static_cast<uint16_t>(Output().FramesLeft - Output().DropFrames)
                                : 5;
    }
  } else {
    if (Output().LastReleasedCount != 1 && !block_driven) ++Output().UnderrunCount;
    Output().FramesLeft = 0;
    if (!block_driven) {
      // Nothing to play: the timer runs at the tick rate, so every interrupt
      // is a tick, until the next buffer's rate brings the device back.
      Timer().TickCountdown = 1;
      Output().DeviceRate = Timer().TickRate;
      if (Output().CurrentDevice != nullptr) Output().CurrentDevice->SetRate(Timer().TickRate);
    }
  }
  ShowNumber(40, Output().FramesLeft, 0x70);
  Output().NextBufferBusy = false;
  return Output().FramesLeft;
}

void ReleaseBuffers() {
  Output().CurrentHeader = nullptr;
  Output().NextHeader = nullptr;
  Output().FramesLeft = 0;
  Output().FramePointer = nullptr;
}

}  // namespace sound
