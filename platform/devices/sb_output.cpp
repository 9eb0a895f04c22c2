// The Sound Blaster's analogue output: the DAC levels the DSP sets, as a
// stereo stream for the machine's mix of device PCM.
//
// The card is the right half of a stereo rig when a DAC on the printer port
// plays beside it (the DAC-plus-card outputs); alone it is an ordinary
// stereo device, mono material reaching both channels.
#include <functional>

#include "platform/devices/audio_device.h"
#include "platform/devices/internal/sb_card.h"
#include "platform/devices/level_history.h"
#include "platform/devices/sound_blaster.h"

namespace platform {
namespace {

// 44,192 frames a second: above the highest rate the DSP plays at, and a
// byte's moment within a frame still shapes that frame.
constexpr uint32_t SbTicksPerFrame = 27;

// The DAC pair's levels, the bytes as signed offsets from 80h; the card
// catches up with its DMA playback before its frames are taken.
class SbAudio : public AudioDevice {
 public:
  uint32_t TicksPerFrame() const override { return SbTicksPerFrame; }
  int Channels() const override { return 2; }
  AudioPlace Place() const override { return AudioPlace::RightOfPair; }
  std::optional<MachineTicks> LastChange() const override { return levels_.LastChange(); }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    SoundBlasterCatchUp();
    levels_.AppendFrames(first, end, SbTicksPerFrame, 1, out);
  }
  bool RendersAtAnyRate() const override { return true; }
  void RenderAtRate(uint32_t rate, uint64_t first, uint64_t end, std::vector<float>& out) override {
    SoundBlasterCatchUp();
    levels_.AppendFrames(first, end, PitClockHz, rate, out);
  }
  bool RendersTrianglesAtAnyRate() const override { return true; }
  void RenderTrianglesAtRate(uint32_t rate, uint64_t first, uint64_t end,
                             std::vector<float>& out) override {
    SoundBlasterCatchUp();
    levels_.AppendTriangles(first, end, rate, out);
  }

  void Add(const SbLevel* levels, size_t count) {
    levels_.SetRun(count, [levels](size_t i) {
      return History::Change{levels[i].time, {levels[i].left - 128, levels[i].right - 128}};
    });
  }

 private:
  using History = LevelHistory<2, TriangleRounding::DoubleScale>;
  History levels_{{0, 0}, 128};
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

void SbAnalogOutput(const SbLevel* levels, size_t count) {
  if (audio) audio->Add(levels, count);
  if (listener) {
    for (size_t i = 0; i < count; ++i) listener({levels[i].time, levels[i].left, levels[i].right});
  }
}

void SetSoundBlasterListener(std::function<void(const SbDacLevel&)> l) { listener = std::move(l); }

}  // namespace platform
