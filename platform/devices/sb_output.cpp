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

class SbAudio : public AudioDevice {
 public:
  uint32_t TicksPerFrame() const override { return SbTicksPerFrame; }
  int Channels() const override { return 2; }
  AudioPlace Place() const override { return AudioPlace::RightOfPair; }
  std::optional<MachineTicks> LastChange() const override { return last_change_; }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    RenderFrames(first, end, SbTicksPerFrame, 1, out);
  }

  bool RendersAtAnyRate() const override { return true; }
  // As Render, on the time line of `rate`: in units of 1 / (PitClockHz *
  // rate) s a frame lasts PitClockHz units and a clock `rate` units.
  void RenderAtRate(uint32_t rate, uint64_t first, uint64_t end, std::vector<float>& out) override {
    RenderFrames(first, end, PitClockHz, rate, out);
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
  // Frames [first, end) of `frame_units` units each, a machine clock lasting
  // `clock_units`: a frame's level is the DAC's averaged over its span (the
  // integer sum of level times units, scaled once), so a byte's moment
  // within a frame still counts.
  void RenderFrames(uint64_t first, uint64_t end, uint64_t frame_units, uint64_t clock_units,
                    std::vector<float>& out) {
    SoundBlasterCatchUp();
    const size_t base = out.size();
    out.resize(base + 2 * (end - first));
    float* o = out.data() + base;
    const Change* c = changes_.data();
    const size_t count = changes_.size();
    size_t next = next_;
    int32_t left = left_, right = right_;
    float held_left = float(left) * (1.0f / 128.0f), held_right = float(right) * (1.0f / 128.0f);
    const float scale = 1.0f / (128.0f * float(frame_units));
    uint64_t from = first * frame_units;
    for (uint64_t n = first; n < end; ++n, from += frame_units, o += 2) {
      const uint64_t to = from + frame_units;
      if (next == count || c[next].time * clock_units >= to) {
        o[0] = held_left;
        o[1] = held_right;
        continue;
      }
      int64_t area_left = 0, area_right = 0;
      uint64_t at = from;
      for (; next < count && c[next].time * clock_units < to; ++next) {
        const uint64_t when = c[next].time * clock_units;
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
