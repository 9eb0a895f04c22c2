// The Sound Blaster's analogue output: the DAC levels the DSP sets, as a
// stereo stream for the machine's mix of device PCM.
//
// The card is the right half of a stereo rig when a DAC on the printer port
// plays beside it (the DAC-plus-card outputs); alone it is an ordinary
// stereo device, mono material reaching both channels.
#include <algorithm>
#include <functional>

#include "platform/devices/audio_device.h"
#include "platform/devices/internal/sb_card.h"
#include "platform/devices/sound_blaster.h"

namespace platform {
namespace {

// 44,192 frames a second: above the highest rate the DSP plays at, and a
// byte's moment within a frame still shapes that frame.
constexpr uint32_t SbTicksPerFrame = 27;

float Level(uint8_t byte) { return (float(byte) - 128.0f) / 128.0f; }

class SbAudio : public AudioDevice {
 public:
  uint32_t TicksPerFrame() const override { return SbTicksPerFrame; }
  int Channels() const override { return 2; }
  AudioPlace Place() const override { return AudioPlace::RightOfPair; }
  std::optional<MachineTicks> LastChange() const override {
    const auto l = left_.LastChange(), r = right_.LastChange();
    if (l && r) return std::max(*l, *r);
    return l ? l : r;
  }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    SoundBlasterCatchUp();
    out.reserve(out.size() + 2 * (end - first));
    for (uint64_t n = first; n < end; ++n) {
      const MachineTicks from = n * SbTicksPerFrame, to = from + SbTicksPerFrame;
      out.push_back(left_.Average(from, to));
      out.push_back(right_.Average(from, to));
    }
  }

  void Set(MachineTicks t, uint8_t left, uint8_t right) {
    left_.Set(t, Level(left));
    right_.Set(t, Level(right));
  }

 private:
  LevelHistory left_{0.0f};
  LevelHistory right_{0.0f};
};

SbAudio* audio = nullptr;
std::function<void(const SbDacLevel&)> listener;

}  // namespace

void StartSbOutput() {
  StopSbOutput();
  audio = new SbAudio;
  AttachAudioDevice(audio);
}

void StopSbOutput() {
  if (!audio) return;
  DetachAudioDevice(audio);
  delete audio;
  audio = nullptr;
}

void SbAnalogOutput(MachineTicks time, uint8_t left, uint8_t right) {
  if (audio) audio->Set(time, left, right);
  if (listener) listener({time, left, right});
}

void SetSoundBlasterListener(std::function<void(const SbDacLevel&)> l) { listener = std::move(l); }

}  // namespace platform
