// The one mix of device PCM: every attached audio device (devices/
// audio_device.h) resampled to the host rate and summed into 16-bit stereo.
// Listeners receive the mixed frames: the VZ_WAV capture, `vzplay -o`, and
// the live host audio device.
//
// The machine mixes at its idle steps up to the present machine time and
// once more when it stops, so a listener sees every frame up to the end of
// the run. Host frame k stands for machine time k / HostPcmRate s.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/machine_time.h"

namespace platform {

constexpr uint32_t HostPcmRate = 48000;

// `frames` stereo frames (left, right), interleaved.
using PcmListener = std::function<void(const int16_t* frames, size_t frame_count)>;
int AddPcmListener(PcmListener listener);
void RemovePcmListener(int id);

// Mixes every device up to `until` and hands the new frames to the
// listeners. The resamplers hold back a few milliseconds (their filter);
// FlushDevicePcm gives those out too and starts the mix afresh.
void MixDevicePcm(MachineTicks until);
void FlushDevicePcm();

// Host frames handed to the listeners since the mix started.
uint64_t MixedFrames();

// How a device's frames become host frames, for the streams that begin after
// the call (FlushDevicePcm begins them afresh). BandLimited (libsoxr, high
// quality) is the default, and what live play and the VZ_WAV capture use.
// Area averages a device's level over each host frame's span: from the
// device's timed changes where it offers that (RendersAtAnyRate), else from
// its frames taken as levels held over their spans. Several times cheaper,
// for offline renders; it lets more of a device's images above 20 kHz
// through, and some fold back (docs/sound-devices.md has the figures).
enum class PcmConversion { BandLimited, Area };
void SetPcmConversion(PcmConversion conversion);

}  // namespace platform
