// libsoxr behind the mix, and the area averaging of offline renders. Measured against libsamplerate
// for 74,574 Hz to 48,000 Hz mono (docs/sound-devices.md): soxr's HQ setting gives a 1 kHz sine at
// 121.6 dB SNR and leaves -140 dB of a 30 kHz tone, in 1.2 ms per second of audio; libsamplerate's
// fastest sinc needs 7.9 ms for 108.6 dB and -103 dB.
#include "platform/audio/resampler.h"

#include <soxr.h>

#include <cstdio>
#include <cstdlib>

#include "platform/machine_time.h"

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
    out.insert(out.end(), buffer_.begin(),
               buffer_.begin() + static_cast<std::ptrdiff_t>(made * channels));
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

AreaResampler::AreaResampler(uint32_t ticks_per_frame, uint32_t out_rate, int channels)
    : in_span_(uint64_t{ticks_per_frame} * out_rate), out_span_(PitClockHz), channels_(channels) {}

namespace {

// AreaResampler::Process's loop for `Channels` interleaved channels: each
// output frame gets a whole number of units from each input frame that
// overlaps it; an input frame reaches into at most a few of them. The units
// are signed here (they are far below 2^63), as a signed conversion to
// float is one instruction; most input frames end no output frame and give
// all of their span.
template <int Channels>
void AreaSteps(const float* in, size_t frames, int64_t in_span, int64_t out_span,
               float sum[Channels], int64_t& filled, float* o) {
  const float scale = 1.0f / float(out_span);
  const float whole = float(in_span);
  for (size_t n = 0; n < frames; ++n, in += Channels) {
    if (filled + in_span < out_span) {
      for (int c = 0; c < Channels; ++c) sum[c] += in[c] * whole;
      filled += in_span;
      continue;
    }
    int64_t rest = in_span;
    do {
      const auto take = float(out_span - filled);
      for (int c = 0; c < Channels; ++c) {
        o[c] = (sum[c] + in[c] * take) * scale;
        sum[c] = 0;
      }
      o += Channels;
      rest -= out_span - filled;
      filled = 0;
    } while (rest >= out_span);
    for (int c = 0; c < Channels; ++c) sum[c] += in[c] * float(rest);
    filled += rest;
  }
}

}  // namespace

void AreaResampler::Process(const float* in, size_t frames, std::vector<float>& out) {
  const size_t channels = static_cast<size_t>(channels_);
  const size_t base = out.size();
  out.resize(base + static_cast<size_t>((filled_ + frames * in_span_) / out_span_) * channels);
  float* o = out.data() + base;
  const auto in_span = static_cast<int64_t>(in_span_);
  const auto out_span = static_cast<int64_t>(out_span_);
  auto filled = static_cast<int64_t>(filled_);
  if (channels == 2) {
    AreaSteps<2>(in, frames, in_span, out_span, sum_, filled, o);
  } else {
    AreaSteps<1>(in, frames, in_span, out_span, sum_, filled, o);
  }
  filled_ = static_cast<uint64_t>(filled);
}

void AreaResampler::Flush(std::vector<float>& out) {
  if (filled_ == 0) return;
  for (int c = 0; c < channels_; ++c) out.push_back(sum_[c] / float(filled_));
  filled_ = 0;
  sum_[0] = sum_[1] = 0;
}

}  // namespace platform
