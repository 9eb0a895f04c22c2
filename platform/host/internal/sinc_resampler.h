// Internal to the host room: a windowed-sinc rate converter of the project's
// own, for the web build (libsoxr has no WebAssembly build). It follows the
// Resampler's contract: output frame k stands for the moment k / out_rate
// after the first input frame (the kernel is centred, so there is no delay
// to take out) and Flush gives the frames up to the end of the input.
//
// The kernel is a sinc under a Kaiser window, flat to 91.3 % of the lower
// rate's Nyquist frequency and 90 dB down at 100 % (libsoxr's high-quality
// band edges), sampled at 512 points per input frame and read with linear
// interpolation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class SincResampler {
 public:
  SincResampler(double in_rate, double out_rate, int channels);

  void Process(const float* in, size_t frames, std::vector<float>& out);
  void Flush(std::vector<float>& out);

 private:
  // Produces every output frame whose taps lie below input frame `limit`
  // (frames at or above `received_` read as silence).
  void Produce(int64_t limit, uint64_t last_output, std::vector<float>& out);
  float Kernel(double distance) const;

  int channels_;
  double step_;    // input frames per output frame
  double cutoff_;  // of the input's Nyquist frequency
  int half_taps_;
  std::vector<float> table_;  // the kernel at 0, 1/512, 2/512 ... half_taps_ frames
  std::vector<float> history_;
  uint64_t history_start_ = 0;  // input frame held at history_[0]
  uint64_t received_ = 0;
  uint64_t next_output_ = 0;
};

}  // namespace platform
