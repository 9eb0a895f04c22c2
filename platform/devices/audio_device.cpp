// The list of devices that feed the mix.
#include "platform/devices/audio_device.h"

#include <algorithm>

namespace platform {
namespace {

std::vector<AttachedAudioDevice> devices;
void (*detach_hook)(AudioDevice*) = nullptr;

}  // namespace

void AttachAudioDevice(AudioDevice* device) {
  // Attaching again moves the device to the end with a fresh attach time, after the hook has run
  // for its old entry, so no device is listed twice.
  DetachAudioDevice(device);
  devices.push_back({device, Now()});
}

void DetachAudioDevice(AudioDevice* device) {
  const bool attached =
      std::any_of(devices.begin(), devices.end(),
                  [device](const AttachedAudioDevice& d) { return d.device == device; });
  // Runs before the erase, so the hook still finds the device and its attach time in
  // AudioDevices().
  if (attached && detach_hook) detach_hook(device);
  std::erase_if(devices, [device](const AttachedAudioDevice& d) { return d.device == device; });
}

const std::vector<AttachedAudioDevice>& AudioDevices() { return devices; }

void SetAudioDetachHook(void (*hook)(AudioDevice* device)) { detach_hook = hook; }

}  // namespace platform
