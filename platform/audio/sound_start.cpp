#include "platform/audio/internal/sound_start.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// A level held for 50 ms is a rest: longer than any step of a sound (the
// lowest tones a device plays), shorter than a song change.
constexpr double QuietSeconds = 0.05;
// A sound's level where it begins: its mean over its first 5 ms (the
// speaker's duty cycle and the FM carrier's ripple average out well
// within that).
constexpr double BeginningSeconds = 0.005;
// A sound that begins within a step of its own spread from where the stage
// stands (the deviation of its first frames from their mean), or
// within one step of an 8-bit DAC, is heard as it comes: music after a
// pause, or from a card that rests at its midpoint, whose mean over so
// short a time strays from that midpoint by less than its own swing.
constexpr float SpreadsPerStep = 1.0f;
constexpr float StepAtLeast = 1.0f / 128;

}  // namespace

SoundStart::SoundStart(int channels, uint32_t rate_hz)
    : channels_(channels),
      quiet_frames_(static_cast<uint64_t>(QuietSeconds * rate_hz)),
      beginning_frames_(std::max<uint64_t>(1, static_cast<uint64_t>(BeginningSeconds * rate_hz))) {}

bool SoundStart::Same(const float* frame, const float* level) const {
  for (int c = 0; c < channels_; ++c) {
    if (frame[c] != level[c]) return false;
  }
  return true;
}

void SoundStart::Out(const float* in, size_t n) {
  const size_t values = n * static_cast<size_t>(channels_);
  const size_t base = ready_.size();
  ready_.resize(base + values);
  float* o = ready_.data() + base;
  if (channels_ == 1) {
    for (size_t i = 0; i < values; ++i) o[i] = in[i] + offset_[0];
  } else {
    for (size_t i = 0; i < values; i += 2) {
      o[i] = in[i] + offset_[0];
      o[i + 1] = in[i + 1] + offset_[1];
    }
  }
}

void SoundStart::Begin() {
  const auto channels = static_cast<size_t>(channels_);
  const size_t frames = held_.size() / channels;
  const float* sound = held_.data() + rest_held_ * channels;
  const size_t sound_frames = frames - rest_held_;
  float levels[2] = {0, 0};
  bool steps = false;
  for (int c = 0; c < channels_; ++c) {
    double sum = 0, squares = 0;
    for (size_t k = 0; k < sound_frames; ++k) {
      const double v = sound[k * channels + static_cast<size_t>(c)];
      sum += v;
      squares += v * v;
    }
    const double mean = sum / double(sound_frames);
    const double spread = std::sqrt(std::max(0.0, squares / double(sound_frames) - mean * mean));
    levels[c] = static_cast<float>(mean);
    const double step = std::abs(mean - rest_[c]);
    steps = steps || step > std::max<double>(StepAtLeast, SpreadsPerStep * spread);
  }
  const size_t base = ready_.size();
  Out(held_.data(), frames);
  float* o = ready_.data() + base;
  for (int c = 0; c < channels_ && steps; ++c) {
    const auto at = [&](size_t k) { return k * channels + static_cast<size_t>(c); };
    const float level = levels[c];
    // The level the stage has settled on: the rest as it was heard, or,
    // before a first sound, that sound's own level, at which the rest is
    // then heard.
    const float settled = started_ ? rest_[c] + offset_[c] : level;
    offset_[c] = settled - level;
    for (size_t k = 0; k < rest_held_; ++k) o[at(k)] = settled;
    // The sound fades in from there over its first frames, so that the way
    // the device steps from its rest (within a frame, or through filters of
    // its own) is not heard as a click either.
    for (size_t k = 0; k < sound_frames; ++k) {
      const float w = float(k) / float(sound_frames);
      o[at(rest_held_ + k)] = settled + w * (sound[at(k)] + offset_[c] - settled);
    }
    last_[c] = held_[at(frames - 1)];
  }
  started_ = true;
  same_run_ = 0;
  held_.clear();
  rest_held_ = 0;
  resting_ = false;
}

std::span<const float> SoundStart::Feed(const float* in, size_t n) {
  const auto channels = static_cast<size_t>(channels_);
  ready_.clear();
  if (n == 0) return {};
  if (!any_) {
    any_ = true;
    std::copy(in, in + channels, rest_);
    std::copy(in, in + channels, last_);
  }
  // While sounding, the frames go out in pieces of at most half a quiet
  // spell, each ending the run of one level it may begin.
  const uint64_t piece = std::max<uint64_t>(1, quiet_frames_ / 2);
  const bool plain = offset_[0] == 0 && offset_[1] == 0;
  size_t i = 0;
  while (i < n) {
    if (!resting_) {
      const size_t end = static_cast<size_t>(std::min<uint64_t>(n, i + piece));
      const float* tail = in + (end - 1) * channels;
      size_t k = end - 1;
      while (k > i && Same(in + (k - 1) * channels, tail)) --k;
      same_run_ = k == i && Same(in + i * channels, last_) ? same_run_ + (end - i) : end - k;
      std::copy(tail, tail + channels, last_);
      const bool rests = same_run_ >= quiet_frames_ && Same(last_, rest_);
      if (plain && i == 0 && end == n && !rests) {
        return {in, n * channels};  // the whole block as it came
      }
      Out(in + i * channels, end - i);
      i = end;
      if (rests) resting_ = true;
      continue;
    }
    if (held_.size() == rest_held_ * channels) {
      // Resting: the rest goes out as it is, or is held before a first
      // sound (until a quiet spell shows that none is coming yet).
      size_t j = i;
      while (j < n && Same(in + j * channels, rest_)) ++j;
      if (started_) {
        Out(in + i * channels, j - i);
      } else {
        held_.insert(held_.end(), in + i * channels, in + j * channels);
        rest_held_ += j - i;
        if (rest_held_ >= quiet_frames_) {
          Out(held_.data(), rest_held_);
          held_.clear();
          rest_held_ = 0;
          started_ = true;
        }
      }
      i = j;
      if (i == n) break;
    }
    // A sound begins: its first frames are held until its level is known.
    const size_t have = held_.size() / channels - rest_held_;
    const size_t take = std::min<size_t>(n - i, static_cast<size_t>(beginning_frames_) - have);
    held_.insert(held_.end(), in + i * channels, in + (i + take) * channels);
    i += take;
    if (have + take == beginning_frames_) Begin();
  }
  return ready_;
}

std::span<const float> SoundStart::Drain() {
  ready_.clear();
  if (held_.empty()) return {};
  if (held_.size() / static_cast<size_t>(channels_) > rest_held_) {
    Begin();
  } else {
    Out(held_.data(), rest_held_);
    held_.clear();
    rest_held_ = 0;
    started_ = true;
  }
  return ready_;
}

}  // namespace platform
