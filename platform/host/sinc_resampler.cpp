#include "platform/host/internal/sinc_resampler.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Flat to 91.3 % of the lower Nyquist frequency and 90 dB down at 100 %
// (libsoxr's high-quality band edges); Kaiser's formulas give the window's
// beta and length for that attenuation and transition.
constexpr double kPassEnd = 0.913;
constexpr double kAttenuationDb = 90;
constexpr double kBeta = 0.1102 * (kAttenuationDb - 8.7);
constexpr int kTablePoints = 512;  // per input frame

// The zeroth-order modified Bessel function, by its series.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

}  // namespace

SincResampler::SincResampler(double in_rate, double out_rate, int channels)
    : channels_(channels), step_(in_rate / out_rate) {
  const double band = std::min(1.0, out_rate / in_rate);  // the lower Nyquist, of the input's
  cutoff_ = (kPassEnd + 1.0) / 2 * band;
  const double transition = (1.0 - kPassEnd) * band * M_PI;  // radians per input frame
  half_taps_ = static_cast<int>(std::ceil((kAttenuationDb - 8) / (2.285 * transition) / 2)) + 1;
  table_.resize(size_t(half_taps_) * kTablePoints + 2, 0.0f);
  const double norm = BesselI0(kBeta);
  for (size_t i = 0; i + 1 < table_.size(); ++i) {
    const double d = double(i) / kTablePoints;
    const double r = d / half_taps_;
    if (r >= 1) break;
    const double x = M_PI * cutoff_ * d;
    const double sinc = d == 0 ? 1.0 : std::sin(x) / x;
    table_[i] = static_cast<float>(cutoff_ * sinc * BesselI0(kBeta * std::sqrt(1 - r * r)) / norm);
  }
}

float SincResampler::Kernel(double distance) const {
  const double at = std::fabs(distance) * kTablePoints;
  const size_t i = static_cast<size_t>(at);
  if (i + 1 >= table_.size()) return 0.0f;
  const float frac = static_cast<float>(at - double(i));
  return table_[i] + (table_[i + 1] - table_[i]) * frac;
}

void SincResampler::Produce(int64_t limit, uint64_t last_output, std::vector<float>& out) {
  const size_t ch = static_cast<size_t>(channels_);
  for (; next_output_ < last_output; ++next_output_) {
    const double t = double(next_output_) * step_;
    const int64_t centre = static_cast<int64_t>(std::floor(t));
    if (centre + half_taps_ >= limit) break;
    const size_t base = out.size();
    out.resize(base + ch, 0.0f);
    const int64_t first = std::max<int64_t>(centre - half_taps_ + 1, 0);
    const int64_t end = std::min<int64_t>(centre + half_taps_ + 1, static_cast<int64_t>(received_));
    for (int64_t j = first; j < end; ++j) {
      const float w = Kernel(t - double(j));
      const float* frame = history_.data() + (uint64_t(j) - history_start_) * ch;
      for (size_t c = 0; c < ch; ++c) out[base + c] += w * frame[c];
    }
  }
  // Input frames no later output reaches are dropped.
  const double t = double(next_output_) * step_;
  const int64_t keep_from = static_cast<int64_t>(std::floor(t)) - half_taps_ + 1;
  if (keep_from > static_cast<int64_t>(history_start_)) {
    const uint64_t drop =
        std::min<uint64_t>(uint64_t(keep_from) - history_start_, received_ - history_start_);
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop * ch));
    history_start_ += drop;
  }
}

void SincResampler::Process(const float* in, size_t frames, std::vector<float>& out) {
  history_.insert(history_.end(), in, in + frames * size_t(channels_));
  received_ += frames;
  Produce(static_cast<int64_t>(received_), UINT64_MAX, out);
}

void SincResampler::Flush(std::vector<float>& out) {
  // The input's length at the output rate, rounded (as libsoxr ends a
  // stream: the mix places a stream's next output by this count), with
  // silence after the last input frame.
  const uint64_t last = static_cast<uint64_t>(std::llround(double(received_) / step_));
  Produce(INT64_MAX, last, out);
}

}  // namespace platform
