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

// A level change of the DAC pair, the bytes as signed offsets from 80h.
struct Change {
  MachineTicks time;
  int16_t left;
  int16_t right;
};

// Applied changes are dropped in batches so that appending stays cheap.
constexpr size_t CompactAfter = 4096;

// A frame's level is the DAC's averaged over the frame's 27 clocks, so a
// byte's moment within a frame still counts: the integer sum of level times
// clocks, scaled once.
constexpr float FrameScale = 1.0f / (128.0f * SbTicksPerFrame);

class SbAudio : public AudioDevice {
 public:
  uint32_t TicksPerFrame() const override { return SbTicksPerFrame; }
  int Channels() const override { return 2; }
  AudioPlace Place() const override { return AudioPlace::RightOfPair; }
  std::optional<MachineTicks> LastChange() const override { return last_change_; }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    SoundBlasterCatchUp();
    const size_t base = out.size();
    out.resize(base + 2 * (end - first));
    float* o = out.data() + base;
    const Change* c = changes_.data();
    const size_t count = changes_.size();
    size_t next = next_;
    int32_t left = left_, right = right_;
    float held_left = float(left) * (1.0f / 128.0f), held_right = float(right) * (1.0f / 128.0f);
    MachineTicks from = first * SbTicksPerFrame;
    for (uint64_t n = first; n < end; ++n, from += SbTicksPerFrame, o += 2) {
      const MachineTicks to = from + SbTicksPerFrame;
      if (next == count || c[next].time >= to) {
        o[0] = held_left;
        o[1] = held_right;
        continue;
      }
      int32_t area_left = 0, area_right = 0;
      MachineTicks at = from;
      for (; next < count && c[next].time < to; ++next) {
        if (c[next].time > at) {
          const auto span = static_cast<int32_t>(c[next].time - at);
          area_left += left * span;
          area_right += right * span;
          at = c[next].time;
        }
        left = c[next].left;
        right = c[next].right;
      }
      const auto span = static_cast<int32_t>(to - at);
      o[0] = float(area_left + left * span) * FrameScale;
      o[1] = float(area_right + right * span) * FrameScale;
      held_left = float(left) * (1.0f / 128.0f);
      held_right = float(right) * (1.0f / 128.0f);
    }
    left_ = left;
    right_ = right;
    next_ = next;
    Compact();
  }

  bool RendersAtAnyRate() const override { return true; }
  // As Render, on the time line of `rate`: in units of 1 / (PitClockHz *
  // rate) s a frame lasts PitClockHz units and a clock `rate` units.
  void RenderAtRate(uint32_t rate, uint64_t first, uint64_t end, std::vector<float>& out) override {
    SoundBlasterCatchUp();
    const size_t base = out.size();
    out.resize(base + 2 * (end - first));
    float* o = out.data() + base;
    const Change* c = changes_.data();
    const size_t count = changes_.size();
    size_t next = next_;
    int32_t left = left_, right = right_;
    float held_left = float(left) * (1.0f / 128.0f), held_right = float(right) * (1.0f / 128.0f);
    const float scale = 1.0f / (128.0f * float(PitClockHz));
    uint64_t from = first * PitClockHz;
    for (uint64_t n = first; n < end; ++n, from += PitClockHz, o += 2) {
      const uint64_t to = from + PitClockHz;
      if (next == count || c[next].time * rate >= to) {
        o[0] = held_left;
        o[1] = held_right;
        continue;
      }
      int64_t area_left = 0, area_right = 0;
      uint64_t at = from;
      for (; next < count && c[next].time * rate < to; ++next) {
        const uint64_t when = c[next].time * rate;
        if (when > at) {
          const auto span = static_cast<int64_t>(when - at);
          area_left += left * span;
          area_right += right * span;
          at = when;
        }
        left = c[next].left;
        right = c[next].right;
      }
      const auto span = static_cast<int64_t>(to - at);
      o[0] = float(area_left + left * span) * scale;
      o[1] = float(area_right + right * span) * scale;
      held_left = float(left) * (1.0f / 128.0f);
      held_right = float(right) * (1.0f / 128.0f);
    }
    left_ = left;
    right_ = right;
    next_ = next;
    Compact();
  }

  void Add(const SbLevel* levels, size_t count) {
    const size_t base = changes_.size();
    changes_.resize(base + count);
    Change* c = changes_.data() + base;
    int16_t latest_left = latest_left_, latest_right = latest_right_;
    for (size_t i = 0; i < count; ++i) {
      // Written always, kept when it changes the level (no branch to miss).
      const auto left = static_cast<int16_t>(levels[i].left - 128);
      const auto right = static_cast<int16_t>(levels[i].right - 128);
      *c = {levels[i].time, left, right};
      c += (left != latest_left) | (right != latest_right);
      latest_left = left;
      latest_right = right;
    }
    latest_left_ = latest_left;
    latest_right_ = latest_right;
    changes_.resize(static_cast<size_t>(c - changes_.data()));
    if (changes_.size() > base) last_change_ = changes_.back().time;
  }

 private:
  void Compact() {
    if (next_ < CompactAfter) return;
    changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
  }

  int32_t left_ = 0, right_ = 0;  // in force before changes_[next_]
  int16_t latest_left_ = 0, latest_right_ = 0;
  std::vector<Change> changes_;  // oldest first
  size_t next_ = 0;              // first change not yet applied
  std::optional<MachineTicks> last_change_;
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
