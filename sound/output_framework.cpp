// The device registry and the start and stop of the current output.
#include <cstring>

#include "platform/cpu.h"
#include "sound/dma_ring.h"
#include "sound/output_device.h"
#include "sound/timer.h"

namespace sound {
namespace {

// Stands in for a missing source, so BufferSource is never null.
MixBufferHeader* AnswerNil() { return nullptr; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

OutputDevice* DeviceList = nullptr;
OutputDevice* CurrentDevice = nullptr;
uint8_t DeviceCount = 0;
bool Started = false;

BufferSourceFn BufferSource = AnswerNil;

// The list runs through the record's own Next, so a record must outlive the list and be registered
// once; a second time would close the list into a loop.
void RegisterDevice(OutputDevice* device) {
  device->Next = DeviceList;
  DeviceList = device;
  if (CurrentDevice == nullptr) SelectDevice(device);
  ++DeviceCount;
}

// With the DMA outputs registered, "dma-sb" finds DMA-SB-Mono before DMA-SB-Stereo, because the
// later registration lies nearer the head.
OutputDevice* FindDevice(std::string_view name) {
  for (OutputDevice* d = DeviceList; d != nullptr; d = d->Next) {
    const std::string_view candidate = d->Name;
    if (name.size() > candidate.size()) continue;
    bool match = true;
    for (size_t i = 0; i < name.size() && match; ++i) {
      match = UpperAscii(name[i]) == UpperAscii(candidate[i]);
    }
    if (match) return d;
  }
  return nullptr;
}

void SelectDevice(OutputDevice* device) {
  if (device == nullptr) return;
  if (Started) {
    // The old device must be stopped while it is still current, since StopOutput acts on
    // CurrentDevice.
    StopOutput();
    CurrentDevice = device;
    StartOutput();
  } else {
    CurrentDevice = device;
  }
}

void StartOutput() {
  if (!Started) RestoreTimer();
  CurrentHeader = nullptr;
  NextHeader = nullptr;
  FramesLeft = 0;
  UnderrunCount = 0;
  // Idle from the start: this is what makes the DMA timer handler begin the first block.
  OutputIdle = 1;
  ResetDmaRingContents();
  if (CurrentDevice != nullptr) {
    platform::Cli();
    Started = true;
    CurrentDevice->Start(MixRate);
    platform::Sti();
  }
}

void StopOutput() {
  if (CurrentDevice == nullptr || !Started) return;
  platform::Cli();
  // The timer is still hooked here, because a device's Stop may wait for its timer handler to
  // confirm.
  CurrentDevice->Stop();
  RestoreTimer();
  platform::Sti();
  Started = false;
}

void SetBufferSource(BufferSourceFn source) {
  // An output interrupt must not fetch a buffer while the source is being changed.
  platform::InterruptsDisabled guard;
  BufferSource = source ? source : AnswerNil;
}

BufferSourceFn CurrentBufferSource() { return BufferSource; }

void ResetOutputFramework() {
  DeviceList = nullptr;
  CurrentDevice = nullptr;
  DeviceCount = 0;
  Started = false;
  BufferSource = AnswerNil;
  CurrentHeader = nullptr;
  NextHeader = nullptr;
  FramesLeft = 0;
  FramePointer = nullptr;
  DeviceRate = 0;
  OutputIdle = 1;
  UnderrunCount = 0;
  LastReleasedCount = 1;
  DropFrames = 1;
  MixRate = 16000;
  SelectedDeviceName = "Speaker";
  OutputFilter = false;
}

}  // namespace sound
