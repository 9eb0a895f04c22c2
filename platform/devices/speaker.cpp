// The PC speaker: the cone follows timer channel 2's output ANDed with port
// 61h bit 1. Pulse-width modulation (a one-shot count restarted at every
// sample) is heard as its duty cycle, because the cone and its driver cannot
// follow the pulses: the model takes the output at every PIT clock,
// averages it over each frame and passes it through a two-pole low-pass at
// the cone's corner.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/pit.h"
#include "platform/devices/audio_device.h"
#include "platform/devices/internal/biquad.h"
#include "platform/devices/internal/sound_parts.h"
#include "platform/internal/pit_counter.h"

namespace platform {
namespace {

constexpr uint32_t SpeakerTicksPerFrame = 8;  // 149,148 frames a second
constexpr double ConeCornerHz = 8000;

class Speaker : public AudioDevice {
 public:
  Speaker() { states_.push_back({0, Channel2Counter(), false}); }

  void OnWrite(const SpeakerWrite& write) {
    const bool data = write.port == 0x61 ? (write.value & 0x02) != 0 : states_.back().data;
    states_.push_back({write.time, Channel2Counter(), data});
    last_change_ = write.time;
  }

  uint32_t TicksPerFrame() const override { return SpeakerTicksPerFrame; }
  // Off, or counting one-shots: nothing moves without a write. Channel 2
  // in a periodic mode with the speaker on is a tone.
  bool HoldsLevel() const override {
    const State& s = states_.back();
    return !s.data || (s.counter.Mode() != 2 && s.counter.Mode() != 3);
  }
  std::optional<MachineTicks> LastChange() const override { return last_change_; }

  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    for (uint64_t n = first; n < end; ++n) {
      const MachineTicks from = n * SpeakerTicksPerFrame;
      int high = 0;
      while (next_ < states_.size() && states_[next_].time <= from) ++next_;
      const bool one_state =
          next_ >= states_.size() || states_[next_].time >= from + SpeakerTicksPerFrame;
      // With the speaker data bit off for the whole frame the cone rests low.
      if (!one_state || states_[next_ - 1].data) {
        // The clocks of the frame in runs, each under one state.
        const MachineTicks frame_end = from + SpeakerTicksPerFrame;
        for (MachineTicks t = from; t < frame_end;) {
          while (next_ < states_.size() && states_[next_].time <= t) ++next_;
          const MachineTicks run_end =
              next_ < states_.size() ? std::min(frame_end, states_[next_].time) : frame_end;
          const State& s = states_[next_ - 1];
          if (s.data) high += static_cast<int>(s.counter.HighClocks(t, run_end));
          t = run_end;
        }
      }
      // The cone swings between -0.5 and +0.5.
      const double x = double(high) / SpeakerTicksPerFrame - 0.5;
      out.push_back(static_cast<float>(cone_.Step(x)));
    }
    // Keep the state in force and everything after it.
    if (next_ > 1024) {
      states_.erase(states_.begin(), states_.begin() + static_cast<std::ptrdiff_t>(next_ - 1));
      next_ = 1;
    }
  }

 private:
  struct State {
    MachineTicks time;
    PitCounter counter;
    bool data;  // port 61h bit 1
  };
  std::vector<State> states_;
  size_t next_ = 1;  // first state not yet in force
  std::optional<MachineTicks> last_change_;
  // A two-pole Butterworth low-pass at the cone's corner.
  LowPassBiquad cone_{ConeCornerHz, double(PitClockHz) / SpeakerTicksPerFrame, M_SQRT1_2};
};

std::unique_ptr<Speaker> speaker;

}  // namespace

void StartSpeakerModel() {
  StopSpeakerModel();
  speaker = std::make_unique<Speaker>();
  SetSpeakerListener([](const SpeakerWrite& write) { speaker->OnWrite(write); });
  AttachAudioDevice(speaker.get());
}

void StopSpeakerModel() {
  if (!speaker) return;
  SetSpeakerListener(nullptr);
  DetachAudioDevice(speaker.get());
  speaker.reset();
}

}  // namespace platform
