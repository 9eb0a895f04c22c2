// libsoxr behind the mix. Measured against libsamplerate for 74,574 Hz to
// 48,000 Hz mono (docs/sound-devices.md): soxr's HQ setting gives a 1 kHz sine
// at 121.6 dB SNR and leaves -140 dB of a 30 kHz tone, in 1.2 ms per second of
// audio; libsamplerate's fastest sinc needs 7.9 ms for 108.6 dB and -103 dB.
#include "platform/host/internal/resampler.h"

#include <soxr.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

Resampler::Resampler(double in_rate, double out_rate, int channels)
    : channels_(channels), ratio_(out_rate / in_rate) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_ = soxr_create(in_rate, out_rate, static_cast<unsigned>(channels), &error, &io, &quality,
                      &runtime);
  if (error != nullptr || soxr_ == nullptr) {
    // Only bad rates fail here, and the rates are the machine's own.
    std::fprintf(stderr, "vzine: resampler: %s\n", error ? error : "no memory");
    std::abort();
  }
}

Resampler::~Resampler() { soxr_delete(soxr_); }

void Resampler::Drain(const float* in, size_t frames, std::vector<float>& out) {
  // Room for what this input gives plus the filter's content; the buffer
  // only grows, so no call clears memory it will not use.
  const size_t room = static_cast<size_t>(double(frames) * ratio_) + 4096;
  const size_t channels = static_cast<size_t>(channels_);
  if (buffer_.size() < room * channels) buffer_.resize(room * channels);
  for (;;) {
    size_t used = 0;
    size_t made = 0;
    soxr_process(soxr_, in, frames, &used, buffer_.data(), room, &made);
    out.insert(out.end(), buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(made * channels));
    if (in != nullptr) {
      in += used * channels;
      frames -= used;
      if (frames == 0 && made < room) return;
    } else if (made < room) {
      return;
    }
  }
}

void Resampler::Process(const float* in, size_t frames, std::vector<float>& out) {
  if (frames > 0) Drain(in, frames, out);
}

void Resampler::Flush(std::vector<float>& out) { Drain(nullptr, 0, out); }

}  // namespace platform
