// The seam between an emulated audio device and the machine's one mix of
// device PCM.
//
// A device model turns its timestamped port writes into PCM at its own rate,
// a whole number of PIT clocks per frame, so that frame n of every device
// covers machine time [n * T, (n + 1) * T) and all devices share one time
// line. The mix (platform/audio/pcm_mix.h) asks each attached device for its
// frames up to a moment of machine time, resamples each stream to the host
// rate and sums them.
//
// Rendering is for the thread that runs the machine, like every device
// model: the mix calls RenderUntil from the machine's own idle steps.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/machine_time.h"

namespace platform {

// Where a device's sound goes when it is one half of a stereo rig (a DAC on
// each printer port, or a DAC beside a Sound Blaster): the mix places a
// LeftOfPair and a RightOfPair device left and right while both of them are
// sounding, and centres every device otherwise.
enum class AudioPlace : uint8_t { Centre, LeftOfPair, RightOfPair };

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // PIT clocks per frame (the rate is PitClockHz / this); fixed while the
  // device is attached.
  virtual uint32_t TicksPerFrame() const = 0;
  // 1 (mono) or 2 (frames are left, right pairs).
  virtual int Channels() const { return 1; }
  virtual AudioPlace Place() const { return AudioPlace::Centre; }

  // Appends the frames from `first_frame` up to (not including) `end_frame`
  // to `out`, as values in -1..1 (interleaved when stereo). The mix asks for
  // consecutive ranges only, and only for frames whose span has passed, so a
  // model may forget every write older than the start of `first_frame`.
  virtual void Render(uint64_t first_frame, uint64_t end_frame, std::vector<float>& out) = 0;

  // A device whose output is its level held between timed changes may also
  // give frames at any rate, each the mean level over its span: frame k of
  // `rate` covers [k, k + 1) / rate s of machine time. The mix's area
  // conversion takes those instead of converting the device's own frames,
  // which would average the levels twice. Asked for consecutive ranges, in
  // place of Render (never both for one device).
  virtual bool RendersAtAnyRate() const { return false; }
  virtual void RenderAtRate(uint32_t /*rate*/, uint64_t /*first_frame*/, uint64_t /*end_frame*/,
                            std::vector<float>& /*out*/) {}

  // Such a device may also give frames shaped for a band-limited
  // conversion: frame k the level weighted by a triangle over
  // (k - 1, k + 1) / rate s, centred on its moment. The triangle's spectrum
  // falls twice as steeply as the mean's (sinc squared), so far less of what
  // lies above rate / 2 folds back. The mix's soxr conversion takes these at
  // twice the host rate and makes host frames of them in one 2:1 step, in
  // place of Render (never both for one device); consecutive ranges only.
  virtual bool RendersTrianglesAtAnyRate() const { return false; }
  virtual void RenderTrianglesAtRate(uint32_t /*rate*/, uint64_t /*first_frame*/,
                                     uint64_t /*end_frame*/, std::vector<float>& /*out*/) {}

  // True while the output stays at its last level until something is
  // written (a DAC; not a running oscillator). The mix lets a device that
  // has held its level for a second sleep, and wakes it at the next change.
  virtual bool HoldsLevel() const { return false; }

  // Machine time of the last write that changed the output, if any.
  virtual std::optional<MachineTicks> LastChange() const = 0;

  // The host mix's gain for this device's frames: what its line output
  // gives at full scale, against a DAC's.
  virtual float MixGain() const { return 1.0f; }
};

// The devices that contribute to the mix, in attach order. A device attaches
// when the machine starts it and detaches before it goes away; frames before
// its attach time are silence.
void AttachAudioDevice(AudioDevice* device);
void DetachAudioDevice(AudioDevice* device);

struct AttachedAudioDevice {
  AudioDevice* device;
  MachineTicks attached_at;
};
const std::vector<AttachedAudioDevice>& AudioDevices();
// The mix's hook, run by DetachAudioDevice while the device still exists, so
// that its frames up to the moment it goes are kept (nullptr removes it).
void SetAudioDetachHook(void (*hook)(AudioDevice* device));

// The first frame of a device at `ticks_per_frame` whose span starts at or
// after `t`, and the end of the last frame whose span ends at or before `t`.
constexpr uint64_t FirstFrameAtOrAfter(MachineTicks t, uint32_t ticks_per_frame) {
  return (t + ticks_per_frame - 1) / ticks_per_frame;
}
constexpr uint64_t FramesEndedBy(MachineTicks t, uint32_t ticks_per_frame) {
  return t / ticks_per_frame;
}

}  // namespace platform
