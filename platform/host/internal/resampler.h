// Internal to the host room: one stream's rate conversion (libsoxr, high
// quality, one thread). Output frame k stands for the moment k / out_rate
// after the first input frame: the filter's delay is taken out, so streams
// of different rates stay aligned; the last frames come out on Flush.
#pragma once
#include <cstddef>
#include <vector>

struct soxr;

namespace platform {

class Resampler {
 public:
  Resampler(double in_rate, double out_rate, int channels);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Appends the converted frames of `frames` input frames (interleaved).
  void Process(const float* in, size_t frames, std::vector<float>& out);
  // Ends the input: appends everything still held in the filter.
  void Flush(std::vector<float>& out);

 private:
  void Drain(const float* in, size_t frames, std::vector<float>& out);

  soxr* soxr_;
  std::vector<float> buffer_;  // one call's output
  int channels_;
  double ratio_;
};

}  // namespace platform
