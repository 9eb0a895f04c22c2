// The device registry and the start and stop of the current output.
#include <cstring>

#include "platform/cpu.h"
#include "sound/dma_ring.h"
#include "sound/output_device.h"
#include "sound/timer.h"

namespace sound {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

OutputState state::output;

// The device goes to the head of the list, so the latest registered is the first one FindDevice
// meets. The first to arrive while none is selected becomes the default.
void RegisterDevice(OutputDevice* device) {
  device->Next = Output().DeviceList;
  Output().DeviceList = device;
  if (Output().CurrentDevice == nullptr) SelectDevice(device);
  ++Output().DeviceCount;
}

OutputDevice* FindDevice(std::string_view name) {
  for (OutputDevice* d = Output().DeviceList; d != nullptr; d = d->Next) {
    const std::string_view candidate = d->Name;
    // A name matches as a prefix in either case: "sbl" finds "SBlaster-Mono", while a name longer
    // than the candidate cannot match.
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
  if (Output().Started) {
    // Stopping comes before the switch because StopOutput calls Stop through CurrentDevice, which
    // must still be the old device.
    StopOutput();
    Output().CurrentDevice = device;
    StartOutput();
  } else {
    Output().CurrentDevice = device;
  }
}

void StartOutput() {
  // HookTimer installs a handler only when none is hooked, so a leftover hook is removed here
  // first.
  if (!Output().Started) RestoreTimer();
  Output().CurrentHeader = nullptr;
  Output().NextHeader = nullptr;
  Output().FramesLeft = 0;
  Output().UnderrunCount = 0;
  Output().OutputIdle = 1;
  ResetDmaRingContents();
  if (Output().CurrentDevice != nullptr) {
    // Interrupts stay off until the device has finished starting, so its handler cannot run half
    // set up.
    platform::Cli();
    Output().Started = true;
    Output().CurrentDevice->Start(Output().MixRate);
    platform::Sti();
  }
}

void StopOutput() {
  if (Output().CurrentDevice == nullptr || !Output().Started) return;
  platform::Cli();
  Output().CurrentDevice->Stop();
  RestoreTimer();
  platform::Sti();
  Output().Started = false;
}

void SetBufferSource(BufferSourceFn source) {
  platform::InterruptsDisabled guard;
  // A null source is replaced by NoBuffer, so it means silence from the source, not a null
  // pointer.
  Output().BufferSource = source ? source : NoBuffer;
}

BufferSourceFn CurrentBufferSource() { return Output().BufferSource; }

}  // namespace sound
