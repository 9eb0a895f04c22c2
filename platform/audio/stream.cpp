// A device's stream into the mix: rendering, rate conversion, sleep and
// wake, and the DC-blocking high-pass.
#include "platform/audio/internal/stream.h"

#include <algorithm>

#include "platform/audio/internal/frames16.h"
#include "platform/audio/internal/high_pass.h"
#include "platform/audio/resampler.h"

namespace platform {
namespace {

// A device that holds its level this long has been blocked to silence.
constexpr MachineTicks SleepAfterTicks = PitClockHz;
// Frames of the held level a woken stream's resampler starts from.
constexpr uint64_t WakePrimingFrames = 4096;

uint64_t HostFrameOfDeviceFrame(uint64_t frame, uint32_t ticks) {
  return (frame * ticks * HostPcmRate + PitClockHz / 2) / PitClockHz;
}

}  // namespace

// A stream's rate conversion, of the kind the mix was set to when it began.
class Converter {
 public:
  Converter(uint32_t ticks, int channels, PcmConversion conversion) {
    if (conversion == PcmConversion::Area) {
      area_ = std::make_unique<AreaResampler>(ticks, HostPcmRate, channels);
    } else {
      soxr_ = std::make_unique<Resampler>(double(PitClockHz) / ticks, HostPcmRate, channels);
    }
  }
  // soxr from `rate` frames a second, whatever the mix's conversion.
  Converter(double rate, int channels)
      : soxr_(std::make_unique<Resampler>(rate, HostPcmRate, channels)) {}
  void Process(const float* in, size_t frames, std::vector<float>& out) {
    if (area_) {
      area_->Process(in, frames, out);
    } else {
      soxr_->Process(in, frames, out);
    }
  }
  void Flush(std::vector<float>& out) {
    if (area_) {
      area_->Flush(out);
    } else {
      soxr_->Flush(out);
    }
  }

 private:
  std::unique_ptr<Resampler> soxr_;
  std::unique_ptr<AreaResampler> area_;
};

Stream::Stream(const AttachedAudioDevice& attached, MachineTicks from, uint64_t emitted,
               PcmConversion conversion)
    : device_(attached.device),
      channels_(attached.device->Channels()),
      place_(attached.device->Place()),
      gain_(attached.device->MixGain()),
      conversion_(conversion) {
  const uint32_t ticks = device_->TicksPerFrame();
  const bool area = conversion == PcmConversion::Area;
  if (area ? device_->RendersAtAnyRate() : device_->RendersTrianglesAtAnyRate()) {
    // Frames straight from the device: the first at or after `from`, on a
    // host frame's boundary. Band-limited, they come at twice the host rate,
    // each the level weighted by a triangle (which already takes out most of
    // what lies above the host band), for soxr's 2:1 step: an integer ratio
    // costs it far less than the ratio of a device's own rate.
    direct_ = true;
    const uint64_t factor = area ? 1 : 2;
    direct_rate_ = static_cast<uint32_t>(factor * HostPcmRate);
    const uint64_t host_first =
        std::max<uint64_t>(emitted, (from * HostPcmRate + PitClockHz - 1) / PitClockHz);
    next_frame_ = host_first * factor;
    first_frame_ = next_frame_;
    pending_base_ = host_first;
    if (factor != 1) converter_ = std::make_unique<Converter>(double(direct_rate_), channels_);
    start_.emplace(channels_, direct_rate_);
    return;
  }
  converter_ = std::make_unique<Converter>(ticks, channels_, conversion_);
  start_.emplace(channels_, PitClockHz / ticks);
  next_frame_ = FirstFrameAtOrAfter(from, ticks);
  first_frame_ = next_frame_;
  // The area conversion starts from nothing held; soxr is primed.
  primed_ = conversion_ == PcmConversion::Area;
  // The resampler's output starts at the first frame's moment.
  pending_base_ = std::max<uint64_t>(emitted, HostFrameOfDeviceFrame(next_frame_, ticks));
}

Stream::~Stream() = default;

// Drops the first skip_out_ frames of the resampler output that pending_
// got from index `from` on (a woken stream's output begins before
// pending_'s end). The resampler appends straight to pending_.
void Stream::SkipOutput(size_t from) {
  if (skip_out_ == 0) return;
  const size_t channels = static_cast<size_t>(channels_);
  const size_t skip =
      static_cast<size_t>(std::min<uint64_t>(skip_out_, (pending_.size() - from) / channels));
  skip_out_ -= skip;
  const auto at = pending_.begin() + static_cast<std::ptrdiff_t>(from);
  pending_.erase(at, at + static_cast<std::ptrdiff_t>(skip * channels));
}

void Stream::ProcessToPending(const float* in, size_t frames) {
  const size_t from = pending_.size();
  converter_->Process(in, frames, pending_);
  SkipOutput(from);
}

void Stream::Give(std::span<const float> frames) {
  if (frames.empty()) return;
  if (converter_ && !primed_) Prime(frames.data());
  if (converter_) {
    ProcessToPending(frames.data(), frames.size() / static_cast<size_t>(channels_));
  } else {
    pending_.insert(pending_.end(), frames.begin(), frames.end());
  }
}

// A fresh soxr filter starts from silence: before the stream's first frame
// it is shown that frame's level for a while, its output for that time
// dropped, so the stream begins at its level without a step of its own.
void Stream::Prime(const float* level) {
  primed_ = true;
  const uint64_t frames = std::min(first_frame_, WakePrimingFrames);
  if (frames == 0 || std::all_of(level, level + channels_, [](float v) { return v == 0; })) return;
  auto host_frame = [&](uint64_t frame) {
    return direct_ ? frame * HostPcmRate / direct_rate_
                   : HostFrameOfDeviceFrame(frame, device_->TicksPerFrame());
  };
  skip_out_ = host_frame(first_frame_) - host_frame(first_frame_ - frames);
  std::vector<float> priming(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
  for (size_t k = 0; k < priming.size(); ++k) {
    priming[k] = level[k % static_cast<size_t>(channels_)];
  }
  ProcessToPending(priming.data(), static_cast<size_t>(frames));
}

void Stream::Feed(const float* in, size_t frames) { Give(start_->Feed(in, frames)); }

void Stream::FlushToPending() {
  Give(start_->Drain());
  if (!converter_) return;
  const size_t from = pending_.size();
  converter_->Flush(pending_);
  SkipOutput(from);
}

void Stream::Detach() {
  FlushToPending();
  detached_ = true;
}

void Stream::DropBefore(uint64_t end) {
  if (end <= pending_base_) return;
  const size_t used = std::min(
      pending_.size(), static_cast<size_t>(end - pending_base_) * static_cast<size_t>(channels_));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  pending_base_ = end;
}

// A fresh resampler that has seen the held level for a while, so that the
// stream goes on from its last level without a step; its output continues
// pending_ where that ends.
void Stream::Wake() {
  const uint32_t ticks = device_->TicksPerFrame();
  const uint64_t start = next_frame_ > WakePrimingFrames ? next_frame_ - WakePrimingFrames : 0;
  converter_ = std::make_unique<Converter>(ticks, channels_, conversion_);
  const uint64_t base = HostFrameOfDeviceFrame(start, ticks);
  const uint64_t end = available_end();
  // The held level as the stage hears it.
  float heard[2];
  for (int c = 0; c < channels_; ++c) heard[c] = start_->Heard(c, level_[c]);
  if (base >= end) {
    // The gap holds the level too.
    for (uint64_t k = end; k < base; ++k) {
      for (int c = 0; c < channels_; ++c) pending_.push_back(heard[c]);
    }
    skip_out_ = 0;
  } else {
    skip_out_ = end - base;
  }
  std::vector<float> priming;
  for (uint64_t n = start; n < next_frame_; ++n) {
    for (int c = 0; c < channels_; ++c) priming.push_back(heard[c]);
  }
  ProcessToPending(priming.data(), static_cast<size_t>(next_frame_ - start));
  asleep_ = false;
}

void Stream::RenderDirect(MachineTicks until) {
  const uint64_t end = until * direct_rate_ / PitClockHz;
  if (end <= next_frame_) return;
  scratch_.clear();
  if (!converter_) {
    device_->RenderAtRate(direct_rate_, next_frame_, end, scratch_);
  } else {
    device_->RenderTrianglesAtRate(direct_rate_, next_frame_, end, scratch_);
  }
  Feed(scratch_.data(), scratch_.size() / static_cast<size_t>(channels_));
  last_change_ = device_->LastChange();
  next_frame_ = end;
}

void Stream::Render(MachineTicks until) {
  if (direct_) return RenderDirect(until);
  const uint32_t ticks = device_->TicksPerFrame();
  const uint64_t end = FramesEndedBy(until, ticks);
  if (end <= next_frame_) return;
  const std::optional<MachineTicks> last = device_->LastChange();
  const bool holding =
      device_->HoldsLevel() && (!last || *last + SleepAfterTicks < next_frame_ * ticks);
  if (holding && !asleep_ && !scratch_.empty()) {
    // Its last level stays: let the resampler give out what it holds.
    FlushToPending();
    asleep_ = true;
  }
  if (asleep_ && holding) {
    next_frame_ = end;
    return;
  }
  if (asleep_) Wake();
  scratch_.clear();
  device_->Render(next_frame_, end, scratch_);
  last_change_ = device_->LastChange();
  next_frame_ = end;
  const size_t frames = scratch_.size() / static_cast<size_t>(channels_);
  for (int c = 0; c < channels_; ++c) {
    level_[c] = scratch_[(frames - 1) * static_cast<size_t>(channels_) + static_cast<size_t>(c)];
  }
  Feed(scratch_.data(), frames);
}

void Stream::SettleDc(const float* in) {
  if (dc_settled_) return;
  for (int c = 0; c < channels_; ++c) dc_in_[c] = in[c];
  dc_settled_ = true;
}

// The high-pass over channel `c`, each output put into `left` and/or
// `right` (null: not there).
void Stream::BlockChannel(int c, const float* in, size_t stride, size_t n, float* left,
                          float* right, bool store) {
  if (n == 0) return;
  float& last_in = dc_in_[c];
  float& last_out = dc_out_[c];
  // The destinations chosen once, not at every frame (a centred mono
  // device, the usual case, goes to both).
  auto to = [&](auto into) {
    if (left && right) {
      high_pass::Run(last_in, last_out, in, stride, n,
                     high_pass::IntoBoth<decltype(into), decltype(into)>{{left}, {right}});
    } else if (left || right) {
      high_pass::Run(last_in, last_out, in, stride, n, decltype(into){left ? left : right});
    } else {
      high_pass::Run(last_in, last_out, in, stride, n, high_pass::Nowhere{});
    }
  };
  if (store) {
    to(high_pass::Into<true>{});
  } else {
    to(high_pass::Into<false>{});
  }
}

void Stream::BlockDcInto(const float* in, size_t n, float* left, float* right, bool store) {
  if (n == 0) return;
  SettleDc(in);
  if (channels_ == 1) return BlockChannel(0, in, 1, n, left, right, store);
  size_t done = 0;
#if defined(__SSE2__)
  auto run = [&](auto into) {
    using Into = decltype(into);
    done = high_pass::RunStereo(dc_in_, dc_out_, in, n, Into{left}, Into{right});
  };
  if (store) {
    run(high_pass::Into<true>{});
  } else {
    run(high_pass::Into<false>{});
  }
#endif
  BlockChannel(0, in + 2 * done, 2, n - done, left + done, nullptr, store);
  BlockChannel(1, in + 1 + 2 * done, 2, n - done, nullptr, right + done, store);
}

void Stream::BlockDcToFrames16(const float* in, size_t n, int16_t* out) {
  if (n == 0) return;
  SettleDc(in);
  high_pass::Run(dc_in_[0], dc_out_[0], in, 1, n, IntoFrames16{out});
}

}  // namespace platform
