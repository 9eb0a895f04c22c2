// The mix of device PCM: every attached audio device (devices/
// audio_device.h) resampled to the host rate and summed into 16-bit stereo.
// Listeners receive the mixed frames: the VZ_WAV capture, `vzplay -o`, and
// the live host audio device.
//
// The machine has one mix: it mixes at its idle steps up to the present
// machine time and once more when it stops, so a listener sees every frame
// up to the end of the run. Host frame k stands for machine time
// k / HostPcmRate s.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/devices/audio_device.h"
#include "platform/machine_time.h"

namespace platform {

constexpr uint32_t HostPcmRate = 48000;

// `frames` stereo frames (left, right), interleaved.
using PcmListener = std::function<void(const int16_t* frames, size_t frame_count)>;

// How a device's frames become host frames, for the streams that begin after
// the choice (a flush begins them afresh). BandLimited (libsoxr, high
// quality) is the default, and what live play and the VZ_WAV capture use.
// Area averages a device's level over each host frame's span: from the
// device's timed changes where it offers that (RendersAtAnyRate), else from
// its frames taken as levels held over their spans. Several times cheaper,
// for offline renders; it lets more of a device's images above 20 kHz
// through, and some fold back (docs/sound-devices.md has the figures).
enum class PcmConversion { BandLimited, Area };

class Stream;
struct Placement;

// A mix: one stream per sounding device, the listeners, and the count of
// host frames handed out.
class PcmMix {
 public:
  PcmMix();
  ~PcmMix();
  PcmMix(const PcmMix&) = delete;
  PcmMix& operator=(const PcmMix&) = delete;

  int AddListener(PcmListener listener);
  void RemoveListener(int id);

  // Mixes the devices of `devices` up to `until` and hands the new frames
  // to the listeners. A device that has never changed its output gets a
  // stream only once it does; one no longer in the list is flushed and
  // mixed out. The resamplers hold back a few milliseconds (their filter);
  // Flush gives those out too and starts the mix afresh from the last
  // `until`.
  void Mix(const std::vector<AttachedAudioDevice>& devices, MachineTicks until);
  void Flush();
  // A device going away at `now`: its frames up to then, then the
  // resampler's tail (it is not touched again).
  void Detach(AudioDevice* device, MachineTicks now);

  // Drops every stream, counts host frames from 0 again and goes back to
  // the band-limited conversion; the listeners stay.
  void Reset();

  void SetConversion(PcmConversion conversion) { conversion_ = conversion; }
  // Host frames handed to the listeners since the mix began.
  uint64_t MixedFrames() const { return emitted_; }

 private:
  void FollowDevices(const std::vector<AttachedAudioDevice>& devices, MachineTicks previous_mix);
  void Emit(uint64_t end, MachineTicks until);

  PcmConversion conversion_ = PcmConversion::BandLimited;
  std::vector<std::unique_ptr<Stream>> streams_;
  std::vector<std::pair<int, PcmListener>> listeners_;
  int next_listener_id_ = 1;
  uint64_t emitted_ = 0;  // host frames handed out
  MachineTicks last_until_ = 0;
  MachineTicks restart_at_ = 0;  // after a flush, streams begin here
  std::unique_ptr<Placement> placement_;
  std::vector<int16_t> out_frames_;
  std::vector<float> mix_left_, mix_right_;
  std::vector<float> side_left_, side_right_;  // a stereo device heard on one side
  std::vector<float> scaled_;                  // a stream's frames times its gain
};

// The machine's mix, over the machine's attached devices and its clock.
int AddPcmListener(PcmListener listener);
void RemovePcmListener(int id);
void MixDevicePcm(MachineTicks until);
void FlushDevicePcm();
uint64_t MixedFrames();
void SetPcmConversion(PcmConversion conversion);

}  // namespace platform
