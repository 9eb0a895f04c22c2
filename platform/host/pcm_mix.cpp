// The device-PCM mix: one resampler per device, a DC-blocking high-pass per
// device (as the coupling capacitor of any line output: a DAC at rest on
// 00h or a speaker's duty cycle is no sound), the stereo rig's placement,
// and 16-bit saturation.
#include "platform/host/pcm_mix.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/devices/audio_device.h"
#include "platform/host/internal/frames16.h"
#include "platform/host/internal/high_pass.h"
#include "platform/host/internal/host_audio.h"
#include "platform/host/internal/resampler.h"

namespace platform {
namespace {

// A device counts as sounding for the stereo pairing while its last change
// is at most this old.
constexpr MachineTicks PairWindowTicks = PitClockHz / 2;
// A device that holds its level this long has been blocked to silence.
constexpr MachineTicks SleepAfterTicks = PitClockHz;
// Frames of the held level a woken stream's resampler starts from.
constexpr uint64_t WakePrimingFrames = 4096;

PcmConversion conversion = PcmConversion::BandLimited;

// A stream's rate conversion, of the kind the mix was set to when it began.
class Converter {
 public:
  Converter(uint32_t ticks, int channels) {
    if (conversion == PcmConversion::Area) {
      area_ = std::make_unique<AreaResampler>(ticks, HostPcmRate, channels);
    } else {
      soxr_ = std::make_unique<Resampler>(double(PitClockHz) / ticks, HostPcmRate, channels);
    }
  }
  // soxr from `rate` frames a second, whatever the mix's conversion.
  static std::unique_ptr<Converter> FromRate(double rate, int channels) {
    std::unique_ptr<Converter> c(new Converter);
    c->soxr_ = std::make_unique<Resampler>(rate, HostPcmRate, channels);
    return c;
  }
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
  Converter() = default;

  std::unique_ptr<Resampler> soxr_;
  std::unique_ptr<AreaResampler> area_;
};

struct Stream {
  AudioDevice* device;  // not touched once detached: it may be gone
  int channels = 1;
  AudioPlace place = AudioPlace::Centre;
  std::optional<MachineTicks> last_change;  // the device's, as of the last render
  std::unique_ptr<Converter> resampler;     // none when direct at the host rate
  // Rendered by the device at `direct_rate` (a device that offers it): the
  // host rate for the area conversion, next_frame counting host frames;
  // twice that for the band-limited one (triangles), through a 2:1
  // resampler.
  bool direct = false;
  uint32_t direct_rate = HostPcmRate;
  uint64_t next_frame = 0;     // device frame to render next
  uint64_t pending_base = 0;   // host frame index of pending[0]
  std::vector<float> pending;  // host-rate frames not yet mixed
  std::vector<float> scratch;  // device-rate frames of one render
  bool detached = false;       // flushed; mixed until pending runs out
  // A device holding one level for a while contributes nothing once its DC
  // is blocked: it sleeps, and neither renders nor resamples until it
  // changes. `level` is its last frame, to prime the resampler on waking.
  bool asleep = false;
  float level[2] = {0, 0};
  uint64_t skip_out = 0;  // resampler frames to drop (before pending's end)
  // The capacitor starts charged to the device's first level: a DAC at
  // rest is no sound, not a thump at power-on.
  bool dc_settled[2] = {false, false};
  float dc_in[2] = {0, 0};
  float dc_out[2] = {0, 0};

  uint64_t available_end() const {
    return pending_base + pending.size() / static_cast<size_t>(channels);
  }
};

std::vector<std::unique_ptr<Stream>> streams;
std::vector<std::pair<int, PcmListener>> listeners;
int next_listener_id = 1;
uint64_t emitted = 0;  // host frames handed out
MachineTicks last_until = 0;
MachineTicks restart_at = 0;  // after a flush, streams begin here
std::vector<int16_t> out_frames;
std::vector<float> mix_left, mix_right;
std::vector<float> side_left, side_right;  // a stereo device heard on one side

uint64_t HostFrameAt(MachineTicks t) { return t * HostPcmRate / PitClockHz; }

uint64_t HostFrameOfDeviceFrame(uint64_t frame, uint32_t ticks) {
  return (frame * ticks * HostPcmRate + PitClockHz / 2) / PitClockHz;
}

// `start`: the moment from which the stream renders the device (its attach,
// or the last mix before its first change).
void AddStream(const AttachedAudioDevice& attached, MachineTicks start) {
  auto s = std::make_unique<Stream>();
  s->device = attached.device;
  s->channels = attached.device->Channels();
  s->place = attached.device->Place();
  const uint32_t ticks = attached.device->TicksPerFrame();
  const MachineTicks from = std::max({attached.attached_at, restart_at, start});
  const bool area = conversion == PcmConversion::Area;
  if (area ? attached.device->RendersAtAnyRate() : attached.device->RendersTrianglesAtAnyRate()) {
    // Frames straight from the device: the first at or after `from`, on a
    // host frame's boundary. Band-limited, they come at twice the host rate,
    // each the level weighted by a triangle (which already takes out most of
    // what lies above the host band), for soxr's 2:1 step: an integer ratio
    // costs it far less than the ratio of a device's own rate.
    s->direct = true;
    const uint64_t factor = area ? 1 : 2;
    s->direct_rate = static_cast<uint32_t>(factor * HostPcmRate);
    const uint64_t host_first =
        std::max<uint64_t>(emitted, (from * HostPcmRate + PitClockHz - 1) / PitClockHz);
    s->next_frame = host_first * factor;
    s->pending_base = host_first;
    if (factor != 1) s->resampler = Converter::FromRate(s->direct_rate, s->channels);
    streams.push_back(std::move(s));
    return;
  }
  s->resampler = std::make_unique<Converter>(ticks, attached.device->Channels());
  s->next_frame = FirstFrameAtOrAfter(from, ticks);
  // The resampler's output starts at the first frame's moment.
  s->pending_base = std::max<uint64_t>(emitted, HostFrameOfDeviceFrame(s->next_frame, ticks));
  streams.push_back(std::move(s));
}

// Drops the first skip_out frames of the resampler output that pending
// got from index `from` on (a woken stream's output begins before
// pending's end). The resampler appends straight to pending.
void SkipOutput(Stream& s, size_t from) {
  if (s.skip_out == 0) return;
  const size_t channels = static_cast<size_t>(s.channels);
  const size_t skip =
      static_cast<size_t>(std::min<uint64_t>(s.skip_out, (s.pending.size() - from) / channels));
  s.skip_out -= skip;
  const auto at = s.pending.begin() + static_cast<std::ptrdiff_t>(from);
  s.pending.erase(at, at + static_cast<std::ptrdiff_t>(skip * channels));
}

void ProcessToPending(Stream& s, const float* in, size_t frames) {
  const size_t from = s.pending.size();
  s.resampler->Process(in, frames, s.pending);
  SkipOutput(s, from);
}

void FlushToPending(Stream& s) {
  const size_t from = s.pending.size();
  s.resampler->Flush(s.pending);
  SkipOutput(s, from);
}

// What a stream's converter still holds, to its pending frames (a stream
// rendered at the host rate holds nothing).
void FlushConverter(Stream& s) {
  if (!s.resampler) return;
  FlushToPending(s);
}

// Streams follow the device list: new devices get a stream, a device that
// went away is flushed and mixed out.
void FollowDevices(MachineTicks previous_mix) {
  const auto& devices = AudioDevices();
  for (auto& s : streams) {
    if (s->detached) continue;
    const bool present = std::any_of(devices.begin(), devices.end(),
                                     [&](const auto& d) { return d.device == s->device; });
    if (!present) {
      FlushConverter(*s);
      s->detached = true;
    }
  }
  // A device that has never changed its output is silent: it gets a stream
  // (rendering and resampling) only once it does, from the mix before the
  // change on. Most of the machine's devices stay silent for a whole run.
  for (const auto& d : devices) {
    const bool known = std::any_of(streams.begin(), streams.end(), [&](const auto& s) {
      return !s->detached && s->device == d.device;
    });
    if (!known && d.device->LastChange()) AddStream(d, previous_mix);
  }
}

void Render(Stream& s, MachineTicks until);

// A device going away: its frames up to now, then the resampler's tail.
void OnDetach(AudioDevice* device) {
  for (auto& s : streams) {
    if (s->detached || s->device != device) continue;
    Render(*s, Now());
    FlushConverter(*s);
    s->detached = true;
  }
}

// A fresh resampler that has seen the held level for a while, so that the
// stream goes on from its last level without a step; its output continues
// pending where that ends.
void Wake(Stream& s) {
  const uint32_t ticks = s.device->TicksPerFrame();
  const uint64_t start = s.next_frame > WakePrimingFrames ? s.next_frame - WakePrimingFrames : 0;
  s.resampler = std::make_unique<Converter>(ticks, s.channels);
  const uint64_t base = HostFrameOfDeviceFrame(start, ticks);
  const uint64_t end = s.available_end();
  if (base >= end) {
    // The gap holds the level too.
    for (uint64_t k = end; k < base; ++k) {
      for (int c = 0; c < s.channels; ++c) s.pending.push_back(s.level[c]);
    }
    s.skip_out = 0;
  } else {
    s.skip_out = end - base;
  }
  std::vector<float> priming;
  for (uint64_t n = start; n < s.next_frame; ++n) {
    for (int c = 0; c < s.channels; ++c) priming.push_back(s.level[c]);
  }
  ProcessToPending(s, priming.data(), static_cast<size_t>(s.next_frame - start));
  s.asleep = false;
}

void Render(Stream& s, MachineTicks until) {
  if (s.direct) {
    const uint64_t end = until * s.direct_rate / PitClockHz;
    if (end <= s.next_frame) return;
    if (!s.resampler) {
      s.device->RenderAtRate(s.direct_rate, s.next_frame, end, s.pending);
    } else {
      s.scratch.clear();
      s.device->RenderTrianglesAtRate(s.direct_rate, s.next_frame, end, s.scratch);
      ProcessToPending(s, s.scratch.data(), s.scratch.size() / static_cast<size_t>(s.channels));
    }
    s.last_change = s.device->LastChange();
    s.next_frame = end;
    return;
  }
  const uint32_t ticks = s.device->TicksPerFrame();
  const uint64_t end = FramesEndedBy(until, ticks);
  if (end <= s.next_frame) return;
  const std::optional<MachineTicks> last = s.device->LastChange();
  const bool holding =
      s.device->HoldsLevel() && (!last || *last + SleepAfterTicks < s.next_frame * ticks);
  if (holding && !s.asleep && !s.scratch.empty()) {
    // Its last level stays: let the resampler give out what it holds.
    FlushToPending(s);
    s.asleep = true;
  }
  if (s.asleep && holding) {
    s.next_frame = end;
    return;
  }
  if (s.asleep) Wake(s);
  s.scratch.clear();
  s.device->Render(s.next_frame, end, s.scratch);
  s.last_change = s.device->LastChange();
  s.next_frame = end;
  const size_t frames = s.scratch.size() / static_cast<size_t>(s.channels);
  for (int c = 0; c < s.channels; ++c) {
    s.level[c] = s.scratch[(frames - 1) * static_cast<size_t>(s.channels) + static_cast<size_t>(c)];
  }
  ProcessToPending(s, s.scratch.data(), frames);
}

// The high-pass over one channel of a stream, each output put into `left`
// and/or `right` (null: not there), stored or added as `store` says.
void DcBlockInto(Stream& s, int c, const float* in, size_t stride, size_t n, float* left,
                 float* right, bool store) {
  if (n == 0) return;
  if (!s.dc_settled[c]) {
    s.dc_in[c] = in[0];
    s.dc_settled[c] = true;
  }
  float& last_in = s.dc_in[c];
  float& last_out = s.dc_out[c];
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

// The high-pass over a mono stream that is all of the mix, straight to its
// 16-bit frames.
void DcBlockToFrames16(Stream& s, const float* in, size_t n, int16_t* out) {
  if (n == 0) return;
  if (!s.dc_settled[0]) {
    s.dc_in[0] = in[0];
    s.dc_settled[0] = true;
  }
  high_pass::Run(s.dc_in[0], s.dc_out[0], in, 1, n, IntoFrames16{out});
}

// The high-pass over both channels of a stereo stream, left into `left`
// and right into `right`.
void DcBlockStereoInto(Stream& s, const float* in, size_t n, float* left, float* right,
                       bool store) {
  if (n == 0) return;
  for (int c = 0; c < 2; ++c) {
    if (!s.dc_settled[c]) {
      s.dc_in[c] = in[c];
      s.dc_settled[c] = true;
    }
  }
  size_t done = 0;
#if defined(__SSE2__)
  auto run = [&](auto into) {
    using Into = decltype(into);
    done = high_pass::RunStereo(s.dc_in, s.dc_out, in, n, Into{left}, Into{right});
  };
  if (store) {
    run(high_pass::Into<true>{});
  } else {
    run(high_pass::Into<false>{});
  }
#endif
  DcBlockInto(s, 0, in + 2 * done, 2, n - done, left + done, nullptr, store);
  DcBlockInto(s, 1, in + 1 + 2 * done, 2, n - done, nullptr, right + done, store);
}

bool Sounding(const Stream& s, MachineTicks until) {
  return s.last_change && *s.last_change + PairWindowTicks >= until;
}

// Mixes host frames emitted..end from what the streams hold.
void Emit(uint64_t end, MachineTicks until) {
  if (end <= emitted) return;
  bool left_sounding = false, right_sounding = false;
  for (const auto& s : streams) {
    if (s->place == AudioPlace::LeftOfPair && Sounding(*s, until)) left_sounding = true;
    if (s->place == AudioPlace::RightOfPair && Sounding(*s, until)) right_sounding = true;
  }
  const bool paired = left_sounding && right_sounding;
  // Mono devices heard on both sides (the usual mix: one DAC or speaker)
  // give two equal channels: one is mixed and written to both.
  const bool both_equal = std::all_of(streams.begin(), streams.end(), [&](const auto& s) {
    return s->channels == 1 && (!paired || s->place == AudioPlace::Centre);
  });
  const size_t count = static_cast<size_t>(end - emitted);
  // The buffers only grow (no zeroing of what the streams overwrite); a
  // buffer is fresh until a stream's frames are in it.
  if (mix_left.size() < count) mix_left.resize(count);
  if (!both_equal && mix_right.size() < count) mix_right.resize(count);
  bool left_fresh = true, right_fresh = !both_equal;
  if (out_frames.size() < count * 2) out_frames.resize(count * 2);
  // One stream alone (one DAC, the speaker, the FM chip) covering the
  // frames goes straight to 16 bits.
  const bool alone = streams.size() == 1;
  bool rounded = false;
  auto zero_if_fresh = [count](bool& fresh, std::vector<float>& mix) {
    if (fresh) std::fill_n(mix.begin(), count, 0.0f);
    fresh = false;
  };
  for (auto& s : streams) {
    const size_t channels = static_cast<size_t>(s->channels);
    const AudioPlace place = s->place;
    const bool to_left = !paired || place != AudioPlace::RightOfPair;
    const bool to_right = !both_equal && (!paired || place != AudioPlace::LeftOfPair);
    // The frames of emitted..end this stream holds.
    const uint64_t first = std::max(emitted, s->pending_base);
    const uint64_t last = std::min(end, s->available_end());
    if (first < last) {
      const size_t n = static_cast<size_t>(last - first);
      const float* in = s->pending.data() + static_cast<size_t>(first - s->pending_base) * channels;
      // The first stream to reach the buffers over all their frames
      // stores its own; any other adds to them (0 + y is y, or +0 for -0,
      // which rounds the same).
      const bool covers = first == emitted && last == end;
      const bool store = covers && (!to_left || left_fresh) && (!to_right || right_fresh) &&
                         !(channels == 2 && paired && place != AudioPlace::Centre);
      if (store) {
        left_fresh = left_fresh && !to_left;
        right_fresh = right_fresh && !to_right;
      } else {
        if (to_left) zero_if_fresh(left_fresh, mix_left);
        if (to_right) zero_if_fresh(right_fresh, mix_right);
      }
      float* left = to_left ? mix_left.data() + (first - emitted) : nullptr;
      float* right = to_right ? mix_right.data() + (first - emitted) : nullptr;
      if (channels == 2 && paired && place != AudioPlace::Centre) {
        // A stereo device as one half of a pair is heard on its side only.
        if (side_left.size() < n) side_left.resize(n);
        if (side_right.size() < n) side_right.resize(n);
        DcBlockStereoInto(*s, in, n, side_left.data(), side_right.data(), true);
        for (size_t j = 0; j < n; ++j) {
          const float m = 0.5f * (side_left[j] + side_right[j]);
          if (left) left[j] += m;
          if (right) right[j] += m;
        }
      } else if (channels == 2) {
        // Left into left and right into right (a stereo stream is never
        // mixed with both_equal).
        DcBlockStereoInto(*s, in, n, mix_left.data() + (first - emitted),
                          mix_right.data() + (first - emitted), store);
      } else if (alone && store && both_equal) {
        DcBlockToFrames16(*s, in, n, out_frames.data());
        rounded = true;
      } else {
        DcBlockInto(*s, 0, in, 1, n, left, right, store);
      }
    }
    // Drop what has been mixed.
    if (end > s->pending_base) {
      const size_t used =
          std::min(s->pending.size(), static_cast<size_t>(end - s->pending_base) * channels);
      s->pending.erase(s->pending.begin(), s->pending.begin() + static_cast<std::ptrdiff_t>(used));
      s->pending_base = end;
    }
  }
  if (!rounded) {
    zero_if_fresh(left_fresh, mix_left);
    if (!both_equal) zero_if_fresh(right_fresh, mix_right);
    ToFrames16(mix_left.data(), both_equal ? mix_left.data() : mix_right.data(), count,
               out_frames.data());
  }
  emitted = end;
  for (const auto& [id, listener] : listeners) listener(out_frames.data(), count);
}

}  // namespace

int AddPcmListener(PcmListener listener) {
  listeners.emplace_back(next_listener_id, std::move(listener));
  return next_listener_id++;
}

void RemovePcmListener(int id) {
  std::erase_if(listeners, [id](const auto& l) { return l.first == id; });
}

void MixDevicePcm(MachineTicks until) {
  const MachineTicks previous_mix = last_until;
  last_until = until;
  FollowDevices(previous_mix);
  for (auto& s : streams) {
    if (!s->detached) Render(*s, until);
  }
  // Every frame up to the host clock is silence where no stream reaches;
  // a live stream holds the mix back until its resampler has given out.
  uint64_t end = HostFrameAt(until);
  for (const auto& s : streams) {
    if (!s->detached && !s->asleep) end = std::min(end, s->available_end());
  }
  Emit(end, until);
  std::erase_if(streams,
                [](const auto& s) { return s->detached && s->available_end() <= emitted; });
}

void FlushDevicePcm() {
  for (auto& s : streams) {
    if (!s->detached) {
      FlushConverter(*s);
      s->detached = true;
    }
  }
  uint64_t end = emitted;
  for (const auto& s : streams) end = std::max(end, s->available_end());
  Emit(end, last_until);
  streams.clear();
  restart_at = last_until;
}

void ResetDevicePcm() {
  SetAudioDetachHook(OnDetach);
  conversion = PcmConversion::BandLimited;
  streams.clear();
  emitted = 0;
  last_until = 0;
  restart_at = 0;
}

uint64_t MixedFrames() { return emitted; }

void SetPcmConversion(PcmConversion c) { conversion = c; }

}  // namespace platform
