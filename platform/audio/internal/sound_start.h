// Internal to the audio room: where a stream's sound begins, as its output
// stage takes it. A device at rest holds one level (a DAC on 00h, the
// speaker switched off, the FM chip cleared), and its sound begins with a
// step to another (the DAC's 80h, the speaker's duty cycle, the carrier's
// level): through the DC blocker that step would be a thump. So the stage
// starts settled at the level the device holds when its sound begins, the
// mean of its first few milliseconds: before the first sound, the rest is
// heard at that level; after a quiet spell at the rest (the output stopped
// and started again, as at a song change), the sound that follows is heard
// from the level the stage has settled on. The sound fades in over those
// milliseconds; beyond them only a constant offset moves, so nothing else
// of the sound changes. A level held elsewhere (a DAC left on its last
// byte) is no rest: what follows it is heard as it comes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class SoundStart {
 public:
  // Frames at `rate_hz`, `channels` interleaved.
  SoundStart(int channels, uint32_t rate_hz);

  // The device's next `n` frames; returns the frames ready for the stage
  // (at most a sound's first milliseconds, and the rest before a first
  // sound, are held back), in order, as the stage is to hear them.
  std::span<const float> Feed(const float* in, size_t n);
  // Everything held, as it stands (the stream ends or falls asleep).
  std::span<const float> Drain();
  // How the stage hears a frame of level `raw` on channel `c` now.
  float Heard(int c, float raw) const { return raw + offset_[c]; }

 private:
  bool Same(const float* frame, const float* level) const;
  void Begin();  // the held frames of a sound's beginning are enough
  void Out(const float* in, size_t n);

  int channels_;
  uint64_t quiet_frames_;      // a level held this long is a rest
  uint64_t beginning_frames_;  // a sound's level is its mean over this many
  bool resting_ = true;        // since the start, or a quiet spell
  bool started_ = false;       // frames have gone out to the stage
  float rest_[2] = {0, 0};     // the level at rest: the stream's first frame
  float offset_[2] = {0, 0};   // added to every frame
  float last_[2] = {0, 0};     // the last frame given
  uint64_t same_run_ = 0;      // frames the level has been last_
  bool any_ = false;           // a frame has come
  std::vector<float> held_;    // frames held back, as they came
  size_t rest_held_ = 0;       // of them, the rest before the sound (frames)
  std::vector<float> ready_;   // what Feed and Drain hand out
};

}  // namespace platform
