// The machine's one mix, over its attached devices: a device that detaches
// has its frames up to that moment kept.
#include "platform/audio/internal/machine_mix.h"

namespace platform {
namespace {

PcmMix& Instance() {
  static PcmMix mix;
  return mix;
}

void OnDetach(AudioDevice* device) { Instance().Detach(device, Now()); }

}  // namespace

void RestartMachineMix() {
  SetAudioDetachHook(OnDetach);
  Instance().Reset();
}

int AddPcmListener(PcmListener listener) { return Instance().AddListener(std::move(listener)); }

void RemovePcmListener(int id) { Instance().RemoveListener(id); }

void MixDevicePcm(MachineTicks until) { Instance().Mix(AudioDevices(), until); }

void FlushDevicePcm() { Instance().Flush(); }

uint64_t MixedFrames() { return Instance().MixedFrames(); }

void SetPcmConversion(PcmConversion conversion) { Instance().SetConversion(conversion); }

}  // namespace platform
