// The mix: its streams follow the device list, each mix places them, and
// their high-passed frames are summed into the mix buffers and saturated to
// 16 bits.
#include "platform/audio/pcm_mix.h"

#include <algorithm>

#include "platform/audio/internal/frames16.h"
#include "platform/audio/internal/placement.h"
#include "platform/audio/internal/stream.h"

namespace platform {
namespace {

// A device counts as sounding for the stereo pairing while its last change
// is at most this old.
constexpr MachineTicks PairWindowTicks = PitClockHz / 2;

uint64_t HostFrameAt(MachineTicks t) { return t * HostPcmRate / PitClockHz; }

}  // namespace

PcmMix::PcmMix() : placement_(std::make_unique<Placement>()) {}
PcmMix::~PcmMix() = default;

int PcmMix::AddListener(PcmListener listener) {
  listeners_.emplace_back(next_listener_id_, std::move(listener));
  return next_listener_id_++;
}

void PcmMix::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void PcmMix::Reset() {
  conversion_ = PcmConversion::BandLimited;
  streams_.clear();
  emitted_ = 0;
  last_until_ = 0;
  restart_at_ = 0;
}

// Streams follow the device list: new devices get a stream, a device that
// went away is flushed and mixed out.
void PcmMix::FollowDevices(const std::vector<AttachedAudioDevice>& devices,
                           MachineTicks previous_mix) {
  for (auto& s : streams_) {
    if (s->detached()) continue;
    const bool present = std::any_of(devices.begin(), devices.end(),
                                     [&](const auto& d) { return d.device == s->device(); });
    if (!present) s->Detach();
  }
  // A device that has never changed its output is silent: it gets a stream
  // (rendering and resampling) only once it does, from the mix before the
  // change on. Most of the machine's devices stay silent for a whole run.
  for (const auto& d : devices) {
    const bool known = std::any_of(streams_.begin(), streams_.end(), [&](const auto& s) {
      return !s->detached() && s->device() == d.device;
    });
    if (known || !d.device->LastChange()) continue;
    const MachineTicks from = std::max({d.attached_at, restart_at_, previous_mix});
    streams_.push_back(std::make_unique<Stream>(d, from, emitted_, conversion_));
  }
}

void PcmMix::Detach(AudioDevice* device, MachineTicks now) {
  for (auto& s : streams_) {
    if (s->detached() || s->device() != device) continue;
    s->Render(now);
    s->Detach();
  }
}

// Mixes host frames emitted_..end from what the streams hold.
void PcmMix::Emit(uint64_t end, MachineTicks until) {
  if (end <= emitted_) return;
  Placement& placement = *placement_;
  placement.seats.clear();
  for (const auto& s : streams_) {
    placement.seats.push_back(
        {s->place(), s->channels(), s->Sounding(until, PairWindowTicks), s->gain()});
  }
  PlaceStreams(placement);
  const bool equal = placement.equal_channels;
  const size_t count = static_cast<size_t>(end - emitted_);
  // The buffers only grow (no zeroing of what the streams overwrite); a
  // buffer is fresh until a stream's frames are in it.
  if (mix_left_.size() < count) mix_left_.resize(count);
  if (!equal && mix_right_.size() < count) mix_right_.resize(count);
  bool left_fresh = true, right_fresh = !equal;
  if (out_frames_.size() < count * 2) out_frames_.resize(count * 2);
  // One stream alone (one DAC, the speaker, the FM chip) covering the
  // frames goes straight to 16 bits.
  const bool alone = streams_.size() == 1;
  bool rounded = false;
  auto zero_if_fresh = [count](bool& fresh, std::vector<float>& mix) {
    if (fresh) std::fill_n(mix.begin(), count, 0.0f);
    fresh = false;
  };
  for (size_t i = 0; i < streams_.size(); ++i) {
    Stream& s = *streams_[i];
    const StreamGains& g = placement.streams[i];
    // The frames of emitted_..end this stream holds.
    const uint64_t first = std::max(emitted_, s.pending_base());
    const uint64_t last = std::min(end, s.available_end());
    if (first < last) {
      const size_t n = static_cast<size_t>(last - first);
      const float* in = s.FramesFrom(first);
      if (g.gain != 1.0f) {
        const size_t values = n * static_cast<size_t>(s.channels());
        if (scaled_.size() < values) scaled_.resize(values);
        for (size_t j = 0; j < values; ++j) scaled_[j] = in[j] * g.gain;
        in = scaled_.data();
      }
      // The first stream to reach the buffers over all their frames
      // stores its own; any other adds to them (0 + y is y, or +0 for -0,
      // which rounds the same).
      const bool covers = first == emitted_ && last == end;
      const bool store =
          covers && (!g.left || left_fresh) && (!g.right || right_fresh) && !g.one_side;
      if (store) {
        left_fresh = left_fresh && !g.left;
        right_fresh = right_fresh && !g.right;
      } else {
        if (g.left) zero_if_fresh(left_fresh, mix_left_);
        if (g.right) zero_if_fresh(right_fresh, mix_right_);
      }
      float* left = g.left ? mix_left_.data() + (first - emitted_) : nullptr;
      float* right = g.right ? mix_right_.data() + (first - emitted_) : nullptr;
      if (g.one_side) {
        if (side_left_.size() < n) side_left_.resize(n);
        if (side_right_.size() < n) side_right_.resize(n);
        s.BlockDcInto(in, n, side_left_.data(), side_right_.data(), true);
        for (size_t j = 0; j < n; ++j) {
          const float m = 0.5f * (side_left_[j] + side_right_[j]);
          if (left) left[j] += m;
          if (right) right[j] += m;
        }
      } else if (alone && store && equal) {
        s.BlockDcToFrames16(in, n, out_frames_.data());
        rounded = true;
      } else {
        // A stereo stream (never mixed with equal channels) reaches both.
        s.BlockDcInto(in, n, left, right, store);
      }
    }
    s.DropBefore(end);
  }
  if (!rounded) {
    zero_if_fresh(left_fresh, mix_left_);
    if (!equal) zero_if_fresh(right_fresh, mix_right_);
    ToFrames16(mix_left_.data(), equal ? mix_left_.data() : mix_right_.data(), count,
               out_frames_.data());
  }
  emitted_ = end;
  for (const auto& [id, listener] : listeners_) listener(out_frames_.data(), count);
}

void PcmMix::Mix(const std::vector<AttachedAudioDevice>& devices, MachineTicks until) {
  const MachineTicks previous_mix = last_until_;
  last_until_ = until;
  FollowDevices(devices, previous_mix);
  for (auto& s : streams_) {
    if (!s->detached()) s->Render(until);
  }
  // Every frame up to the host clock is silence where no stream reaches;
  // a live stream holds the mix back until its resampler has given out.
  uint64_t end = HostFrameAt(until);
  for (const auto& s : streams_) {
    if (!s->detached() && !s->asleep()) end = std::min(end, s->available_end());
  }
  Emit(end, until);
  std::erase_if(streams_,
                [this](const auto& s) { return s->detached() && s->available_end() <= emitted_; });
}

void PcmMix::Flush() {
  for (auto& s : streams_) {
    if (!s->detached()) s->Detach();
  }
  uint64_t end = emitted_;
  for (const auto& s : streams_) end = std::max(end, s->available_end());
  Emit(end, last_until_);
  streams_.clear();
  restart_at_ = last_until_;
}

}  // namespace platform
