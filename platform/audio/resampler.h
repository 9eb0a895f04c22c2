// Internal to the host room: one stream's rate conversion (libsoxr, high
// quality, one thread). Output frame k stands for the moment k / out_rate
// after the first input frame: the filter's delay is taken out, so streams
// of different rates stay aligned; the last frames come out on Flush.
#pragma once
#include <cstddef>
#include <cstdint>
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

// The cheap conversion of offline renders: each input frame is its level
// held over its span of PIT clocks, and an output frame is the mean of those
// levels over its own span (of 1 / out_rate s), computed exactly in units of
// 1 / (PitClockHz * out_rate) s. Output frame k spans [k, k + 1) / out_rate
// from the first input frame's start; nothing is held back but the part of
// a frame, which Flush gives out as the mean of what it covers.
class AreaResampler {
 public:
  AreaResampler(uint32_t ticks_per_frame, uint32_t out_rate, int channels);
  void Process(const float* in, size_t frames, std::vector<float>& out);
  void Flush(std::vector<float>& out);

 private:
  uint64_t in_span_;     // of an input frame
  uint64_t out_span_;    // of an output frame
  uint64_t filled_ = 0;  // of the output frame being summed
  float sum_[2] = {0, 0};
  int channels_;
};

}  // namespace platform
