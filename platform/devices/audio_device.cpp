// The list of devices that feed the mix, and the level history of the
// step-shaped outputs.
#include "platform/devices/audio_device.h"

#include <algorithm>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace platform {
namespace {

std::vector<AttachedAudioDevice> devices;
void (*detach_hook)(AudioDevice*) = nullptr;

// A held level over many frames (a DAC at rest, or long runs of one byte):
// four at a time, as the compiler does not vectorise this at -O2.
void Fill(float* from, float* to, float value) {
#if defined(__SSE2__)
  const __m128 four = _mm_set1_ps(value);
  for (; from + 4 <= to; from += 4) _mm_storeu_ps(from, four);
#endif
  for (; from < to; ++from) *from = value;
}

// Sixteen frames of one value.
inline void Fill16(float* to, float value) {
#if defined(__SSE2__)
  const __m128 four = _mm_set1_ps(value);
  for (int k = 0; k < 16; k += 4) _mm_storeu_ps(to + k, four);
#else
  std::fill(to, to + 16, value);
#endif
}

// `run` frames of one value at `to`, where `room` frames may be written.
// Between a DAC's changes a run is a few frames, its length as good as
// random for music (a mono DAC's byte often stays the same for a write or
// two): with room, sixteen stores go without a branch on it, the frames
// past the run overwritten by the frames after it.
inline void FillRun(float* to, uint64_t run, uint64_t room, float value) {
  if (room >= 16) {
    Fill16(to, value);
    if (run > 16) Fill(to + 16, to + run, value);
  } else {
    Fill(to, to + run, value);
  }
}

// Applied changes are dropped in batches so that Set stays cheap; few
// enough that the history stays in the first-level cache.
constexpr size_t CompactAfter = 512;

}  // namespace

void AttachAudioDevice(AudioDevice* device) {
  DetachAudioDevice(device);
  devices.push_back({device, Now()});
}

void DetachAudioDevice(AudioDevice* device) {
  const bool attached =
      std::any_of(devices.begin(), devices.end(),
                  [device](const AttachedAudioDevice& d) { return d.device == device; });
  if (attached && detach_hook) detach_hook(device);
  std::erase_if(devices, [device](const AttachedAudioDevice& d) { return d.device == device; });
}

const std::vector<AttachedAudioDevice>& AudioDevices() { return devices; }

void SetAudioDetachHook(void (*hook)(AudioDevice* device)) { detach_hook = hook; }

void LevelHistory::Forget() {
  if (next_ == 0) return;
  last_forgotten_ = changes_[next_ - 1].time;
  forgotten_ = true;
  end_ = std::copy(changes_.data() + next_, end_, changes_.data());
  next_ = 0;
}

void LevelHistory::GrowAndSet(MachineTicks t, int32_t level) {
  const size_t count = this->count();
  changes_.resize(std::max<size_t>(64, 2 * changes_.size()));
  end_ = changes_.data() + count;
  room_end_ = changes_.data() + changes_.size();
  Set(t, level);
}

void LevelHistory::AppendFrames(uint64_t first, uint64_t end, uint64_t frame_units,
                                uint64_t clock_units, std::vector<float>& out) {
  if (end <= first) return;
  const size_t base = out.size();
  out.resize(base + static_cast<size_t>(end - first));
  float* o = out.data() + base;
  const float held_scale = 1.0f / float(scale_);
  const float area_scale = float(1.0 / (double(scale_) * double(frame_units)));
  // The frame a change falls in, by a product in place of a division per
  // change: exact after the correction while the units fit a double's
  // mantissa (hours of machine time at any host rate).
  const double per_unit = 1.0 / double(frame_units);
  auto frame_of = [&](uint64_t when) {
    uint64_t q = static_cast<uint64_t>(double(when) * per_unit);
    if (q * frame_units > when) --q;
    if ((q + 1) * frame_units <= when) ++q;
    return q;
  };
  const Change* c = changes_.data();
  const size_t count = this->count();
  size_t next = next_;
  int32_t level = level_;
  uint64_t n = first;
  // Frames n..to - 1 hold the level.
  auto hold_until = [&](uint64_t to) {
    if (to <= n) return;
    FillRun(o, to - n, end - n, float(level) * held_scale);
    o += to - n;
    n = to;
  };
  // Each change's moment and frame, worked out once.
  uint64_t when = 0, frame = ~uint64_t{0};
  auto look_at = [&](size_t i) {
    if (i < count) {
      when = c[i].time * clock_units;
      frame = frame_of(when);
    } else {
      frame = ~uint64_t{0};
    }
  };
  look_at(next);
  while (frame < end) {
    hold_until(frame);
    // Frame n holds one change or more (or begins after changes not yet
    // applied, which only set its starting level). A frame that starts at
    // L0 and steps by d_i at offsets o_i has the area L0 U + sum d_i (U -
    // o_i), U its length.
    const uint64_t from = n * frame_units;
    int64_t area = int64_t{level} * static_cast<int64_t>(frame_units);
    do {
      const uint64_t offset = when > from ? when - from : 0;
      area += (int64_t{c[next].level} - level) * static_cast<int64_t>(frame_units - offset);
      level = c[next].level;
      look_at(++next);
    } while (frame <= n);
    *o++ = float(area) * area_scale;
    ++n;
  }
  hold_until(end);
  level_ = level;
  next_ = next;
  if (next_ >= CompactAfter) {
    Forget();
  }
}

void LevelHistory::AppendTriangles(uint64_t first, uint64_t end, uint32_t rate,
                                   std::vector<float>& out) {
  if (end <= first) return;
  // On the time line of `rate`, a frame lasts F = PitClockHz units and a
  // clock `rate` units. Span k is [kF, (k + 1)F); frame n takes the rising
  // half of span n - 1 and the falling half of span n. For a level L over
  // offsets [a, b) within a span, 2F times the rising half's integral is
  // L (b^2 - a^2), and of the falling half L (2F (b - a) - (b^2 - a^2)). A
  // span that starts at L0 and steps by d_i at offsets o_i so has a falling
  // half of L0 F^2 + sum d_i (F - o_i)^2 and a rising half of
  // L_end F^2 - sum d_i o_i^2: a few products per change, whole numbers
  // within 64 bits for a DAC's levels (F^2 is about 1.4e12).
  constexpr int64_t F = PitClockHz;
  constexpr int64_t F2 = F * F;
  const float held_scale = 1.0f / float(scale_);
  const float scale = float(1.0 / (2.0 * double(F2) * double(scale_)));
  const size_t base = out.size();
  out.resize(base + static_cast<size_t>(end - first));
  float* o = out.data() + base;
  const Change* c = changes_.data();
  const size_t count = this->count();
  size_t next = next_;
  int32_t level = level_;
  int64_t rise = rise_;
  if (rise_frame_ != first) {
    // A fresh start: the span before the first frame holds the level in
    // force at the first frame's span.
    for (; next < count && c[next].time * rate < first * F; ++next) level = c[next].level;
    rise = int64_t{level} * F2;
  }
  // Frames n..to - 1 with no change in their spans: the first still takes
  // the rise before it, the others are the held level.
  uint64_t n = first;
  auto hold_until = [&](uint64_t to) {
    if (to <= n) return;
    const int64_t half = int64_t{level} * F2;
    o[0] = float(rise + half) * scale;
    FillRun(o + 1, to - n - 1, end - n - 1, float(level) * held_scale);
    o += to - n;
    rise = half;
    n = to;
  };
  // Each change's moment and span, worked out once.
  uint64_t when = 0, span = ~uint64_t{0};
  auto look_at = [&](size_t i) {
    if (i < count) {
      when = c[i].time * rate;
      span = when / F;  // by a constant: a multiply and shifts
    } else {
      span = ~uint64_t{0};
    }
  };
  look_at(next);
  while (span < end) {
    hold_until(span);
    // Span n holds the next change, and maybe more.
    const uint64_t from = n * F;
    int64_t fall = int64_t{level} * F2;
    int64_t rising_less = 0;  // sum d_i o_i^2
    do {
      const int64_t offset = when > from ? static_cast<int64_t>(when - from) : 0;
      const int64_t step = int64_t{c[next].level} - level;
      fall += step * ((F - offset) * (F - offset));
      rising_less += step * (offset * offset);
      level = c[next].level;
      look_at(++next);
    } while (span == n);
    *o++ = float(rise + fall) * scale;
    rise = int64_t{level} * F2 - rising_less;
    ++n;
  }
  hold_until(end);
  level_ = level;
  next_ = next;
  rise_ = rise;
  rise_frame_ = end;
  if (next_ >= CompactAfter) {
    Forget();
  }
}

}  // namespace platform
