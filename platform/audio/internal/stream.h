// Internal to the audio room: one device's way into the mix. A stream
// renders its device, converts the frames to the host rate, sleeps while the
// device holds a level and wakes at its next change, and blocks the DC of
// what it hands to the mix buffers (the coupling capacitor of a line output:
// a DAC at rest on 00h or a speaker's duty cycle is no sound).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/internal/sound_start.h"
#include "platform/audio/pcm_mix.h"
#include "platform/devices/audio_device.h"
#include "platform/machine_time.h"

namespace platform {

class Converter;

class Stream {
 public:
  // Renders `attached` from `from` on (the later of its attach and the
  // mix's restart, or the mix before its first change), its first host
  // frame no earlier than `emitted`.
  Stream(const AttachedAudioDevice& attached, MachineTicks from, uint64_t emitted,
         PcmConversion conversion);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  AudioDevice* device() const { return device_; }
  int channels() const { return channels_; }
  AudioPlace place() const { return place_; }
  float gain() const { return gain_; }  // the device's MixGain
  bool detached() const { return detached_; }
  bool asleep() const { return asleep_; }
  // Whether the device changed its output within `window` before `until`.
  bool Sounding(MachineTicks until, MachineTicks window) const {
    return last_change_ && *last_change_ + window >= until;
  }

  // The device's frames up to `until`, converted to pending host frames.
  void Render(MachineTicks until);
  // No more rendering: what the converter holds goes to the pending frames,
  // which the mix takes until they run out (the device may be gone).
  void Detach();

  // Host frames pending_base()..available_end() - 1 are held, interleaved.
  uint64_t pending_base() const { return pending_base_; }
  uint64_t available_end() const {
    return pending_base_ + pending_.size() / static_cast<size_t>(channels_);
  }
  const float* FramesFrom(uint64_t host_frame) const {
    return pending_.data() +
           static_cast<size_t>(host_frame - pending_base_) * static_cast<size_t>(channels_);
  }
  // Forgets the frames before `end` (mixed).
  void DropBefore(uint64_t end);

  // The high-pass over the `n` host frames at `in` (from FramesFrom), in
  // order from one call to the next. A mono stream: into `left` and/or
  // `right` (null: not there); a stereo one: its left into `left` and its
  // right into `right`. Stored or added to what is there, as `store` says.
  void BlockDcInto(const float* in, size_t n, float* left, float* right, bool store);
  // A mono stream that is the whole mix, straight to 16-bit frames.
  void BlockDcToFrames16(const float* in, size_t n, int16_t* out);

 private:
  void RenderDirect(MachineTicks until);
  void Wake();
  // The device's frames through the sound's start to the converter (or,
  // direct at the host rate, to pending_).
  void Feed(const float* in, size_t frames);
  void Give(std::span<const float> frames);
  void Prime(const float* level);
  void ProcessToPending(const float* in, size_t frames);
  // What the sound's start and the converter hold, to pending_.
  void FlushToPending();
  void SkipOutput(size_t from);
  void SettleDc(const float* in);
  void BlockChannel(int c, const float* in, size_t stride, size_t n, float* left, float* right,
                    bool store);

  AudioDevice* device_;  // not touched once detached: it may be gone
  int channels_ = 1;
  AudioPlace place_ = AudioPlace::Centre;
  float gain_ = 1.0f;
  PcmConversion conversion_;
  std::optional<MachineTicks> last_change_;  // the device's, as of the last render
  std::unique_ptr<Converter> converter_;     // none when direct at the host rate
  // Rendered by the device at `direct_rate_` (a device that offers it): the
  // host rate for the area conversion, next_frame_ counting host frames;
  // twice that for the band-limited one (triangles), through a 2:1
  // resampler.
  bool direct_ = false;
  uint32_t direct_rate_ = HostPcmRate;
  uint64_t next_frame_ = 0;     // device frame to render next
  uint64_t first_frame_ = 0;    // the first one rendered
  bool primed_ = false;         // the converter has been shown the level before it
  uint64_t pending_base_ = 0;   // host frame index of pending_[0]
  std::vector<float> pending_;  // host-rate frames not yet mixed
  std::vector<float> scratch_;  // device-rate frames of one render
  std::optional<SoundStart> start_;
  bool detached_ = false;
  // A device holding one level for a while contributes nothing once its DC
  // is blocked: it sleeps, and neither renders nor resamples until it
  // changes. `level_` is its last frame, to prime the resampler on waking.
  bool asleep_ = false;
  float level_[2] = {0, 0};
  uint64_t skip_out_ = 0;  // resampler frames to drop (before pending_'s end)
  // The capacitor starts charged to the stream's first level: a DAC at
  // rest is no sound, not a thump at power-on.
  bool dc_settled_ = false;
  float dc_in_[2] = {0, 0};
  float dc_out_[2] = {0, 0};
};

}  // namespace platform
