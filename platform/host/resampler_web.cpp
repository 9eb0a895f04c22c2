// The mix's Resampler in the web build: libsoxr has no WebAssembly build, so
// the opaque converter handle the class holds is the project's own
// windowed-sinc converter here. Its output differs from libsoxr's by less
// than -80 dB on tones (tests/platform/sinc_resampler_test.cpp).
#include "platform/host/internal/resampler.h"
#include "platform/host/internal/sinc_resampler.h"

struct soxr {
  platform::SincResampler converter;
};

namespace platform {

Resampler::Resampler(double in_rate, double out_rate, int channels)
    : soxr_(new soxr{SincResampler(in_rate, out_rate, channels)}),
      channels_(channels),
      ratio_(out_rate / in_rate) {}

Resampler::~Resampler() { delete soxr_; }

void Resampler::Process(const float* in, size_t frames, std::vector<float>& out) {
  if (frames > 0) soxr_->converter.Process(in, frames, out);
}

void Resampler::Flush(std::vector<float>& out) { soxr_->converter.Flush(out); }

}  // namespace platform
