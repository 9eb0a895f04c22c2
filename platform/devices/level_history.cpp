// The level history's frames: a walk over the changes, the frames between
// them filled with the held level.
#include "platform/devices/level_history.h"

#include <algorithm>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace platform {
namespace {

// Applied changes are dropped in batches so that Set stays cheap; few
// enough that the history stays in the first-level cache.
constexpr size_t CompactAfter = 512;

// `run` frames of the held levels `v` at `to`, where `room` frames may be
// written. Between a DAC's changes a run is a few frames, its length as good
// as random for music (a mono DAC's byte often stays the same for a write
// or two): with room, sixteen values go without a branch on it, the values
// past the run overwritten by the frames after it. The compiler does not
// vectorise the longer fills at -O2: four values a store.
template <int Channels>
inline void FillRun(float* to, uint64_t run, uint64_t room, const float* v) {
  static_assert(Channels == 1 || Channels == 2);
  constexpr uint64_t Block = 16 / Channels;  // frames in sixteen values
  const size_t values = static_cast<size_t>(run) * Channels;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128 four = Channels == 1 ? _mm_set1_ps(v[0]) : _mm_setr_ps(v[0], v[1], v[0], v[1]);
  if (room >= Block) {
    for (int k = 0; k < 16; k += 4) _mm_storeu_ps(to + k, four);
    if (run <= Block) return;
    i = 16;
  }
  for (; i + 4 <= values; i += 4) _mm_storeu_ps(to + i, four);
#else
  (void)room;
#endif
  for (; i < values; i += Channels) {
    for (int c = 0; c < Channels; ++c) to[i + static_cast<size_t>(c)] = v[c];
  }
}

}  // namespace

template <int Channels, TriangleRounding Rounding>
void LevelHistory<Channels, Rounding>::Forget() {
  if (next_ == 0) return;
  last_forgotten_ = changes_[next_ - 1].time;
  forgotten_ = true;
  end_ = std::copy(changes_.data() + next_, end_, changes_.data());
  next_ = 0;
}

template <int Channels, TriangleRounding Rounding>
void LevelHistory<Channels, Rounding>::Reserve(size_t changes) {
  const size_t count = this->count();
  changes_.resize(std::max({size_t{64}, 2 * changes_.size(), changes}));
  end_ = changes_.data() + count;
  room_end_ = changes_.data() + changes_.size();
}

template <int Channels, TriangleRounding Rounding>
void LevelHistory<Channels, Rounding>::GrowAndSet(MachineTicks t, const Levels& levels) {
  Reserve(count() + 1);
  Set(t, levels);
}

template <int Channels, TriangleRounding Rounding>
void LevelHistory<Channels, Rounding>::AppendFrames(uint64_t first, uint64_t end,
                                                    uint64_t frame_units, uint64_t clock_units,
                                                    std::vector<float>& out) {
  if (end <= first) return;
  const size_t base = out.size();
  out.resize(base + static_cast<size_t>(end - first) * Channels);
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
  Levels level = level_;
  uint64_t n = first;
  // Frames n..to - 1 hold the level.
  auto hold_until = [&](uint64_t to) {
    if (to <= n) return;
    float held[Channels];
    for (int k = 0; k < Channels; ++k) held[k] = float(level[k]) * held_scale;
    FillRun<Channels>(o, to - n, end - n, held);
    o += (to - n) * Channels;
    n = to;
  };
  // Each change's moment and frame, worked out once.
  uint64_t when = 0;
  auto frame_at = [&](size_t i) {
    if (i >= count) return ~uint64_t{0};
    when = c[i].time * clock_units;
    return frame_of(when);
  };
  uint64_t frame = frame_at(next);
  while (frame < end) {
    hold_until(frame);
    // Frame n holds one change or more (or begins after changes not yet
    // applied, which only set its starting level). A frame that starts at
    // L0 and steps by d_i at offsets o_i has the area L0 U + sum d_i (U -
    // o_i), U its length.
    const uint64_t from = n * frame_units;
    std::array<int64_t, Channels> area;
    for (int k = 0; k < Channels; ++k) {
      area[k] = int64_t{level[k]} * static_cast<int64_t>(frame_units);
    }
    do {
      const auto rest = static_cast<int64_t>(frame_units - (when > from ? when - from : 0));
      for (int k = 0; k < Channels; ++k) {
        area[k] += (int64_t{c[next].level[k]} - level[k]) * rest;
      }
      level = c[next].level;
      frame = frame_at(++next);
    } while (frame <= n);
    for (int k = 0; k < Channels; ++k) *o++ = float(area[k]) * area_scale;
    ++n;
  }
  hold_until(end);
  level_ = level;
  next_ = next;
  if (next_ >= CompactAfter) Forget();
}

template <int Channels, TriangleRounding Rounding>
void LevelHistory<Channels, Rounding>::AppendTriangles(uint64_t first, uint64_t end, uint32_t rate,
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
  // within 64 bits (and exact in a double) for 8-bit levels (F^2 is about
  // 1.4e12).
  constexpr int64_t F = PitClockHz;
  constexpr int64_t F2 = F * F;
  const float held_scale = 1.0f / float(scale_);
  const double exact_scale = 1.0 / (2.0 * double(F) * double(F) * double(scale_));
  const auto float_scale = float(exact_scale);
  auto frame_value = [&](int64_t sum) {
    if constexpr (Rounding == TriangleRounding::FloatSum) {
      return float(sum) * float_scale;
    } else {
      return float(double(sum) * exact_scale);
    }
  };
  const size_t base = out.size();
  out.resize(base + static_cast<size_t>(end - first) * Channels);
  float* o = out.data() + base;
  const Change* c = changes_.data();
  const size_t count = this->count();
  size_t next = next_;
  Levels level = level_;
  std::array<int64_t, Channels> rise = rise_;
  if (rise_frame_ != first) {
    // A fresh start: the span before the first frame holds the level in
    // force at the first frame's span.
    for (; next < count && c[next].time * rate < first * F; ++next) level = c[next].level;
    for (int k = 0; k < Channels; ++k) rise[k] = int64_t{level[k]} * F2;
  }
  // Frames n..to - 1 with no change in their spans: the first still takes
  // the rise before it, the others are the held level.
  uint64_t n = first;
  auto hold_until = [&](uint64_t to) {
    if (to <= n) return;
    float held[Channels];
    for (int k = 0; k < Channels; ++k) {
      const int64_t half = int64_t{level[k]} * F2;
      o[k] = frame_value(rise[k] + half);
      rise[k] = half;
      held[k] = float(level[k]) * held_scale;
    }
    FillRun<Channels>(o + Channels, to - n - 1, end - n - 1, held);
    o += (to - n) * Channels;
    n = to;
  };
  // Each change's moment and span, worked out once.
  uint64_t when = 0;
  auto span_at = [&](size_t i) {
    if (i >= count) return ~uint64_t{0};
    when = c[i].time * rate;
    return when / F;  // by a constant: a multiply and shifts
  };
  uint64_t span = span_at(next);
  while (span < end) {
    hold_until(span);
    // Span n holds the next change, and maybe more.
    const uint64_t from = n * F;
    std::array<int64_t, Channels> fall, rising_less{};  // rising_less: sum d_i o_i^2
    for (int k = 0; k < Channels; ++k) fall[k] = int64_t{level[k]} * F2;
    do {
      const int64_t offset = when > from ? static_cast<int64_t>(when - from) : 0;
      const int64_t after = (F - offset) * (F - offset), before = offset * offset;
      for (int k = 0; k < Channels; ++k) {
        const int64_t step = int64_t{c[next].level[k]} - level[k];
        fall[k] += step * after;
        rising_less[k] += step * before;
      }
      level = c[next].level;
      span = span_at(++next);
    } while (span == n);
    for (int k = 0; k < Channels; ++k) {
      *o++ = frame_value(rise[k] + fall[k]);
      rise[k] = int64_t{level[k]} * F2 - rising_less[k];
    }
    ++n;
  }
  hold_until(end);
  level_ = level;
  next_ = next;
  rise_ = rise;
  rise_frame_ = end;
  if (next_ >= CompactAfter) Forget();
}

template class LevelHistory<1, TriangleRounding::FloatSum>;
template class LevelHistory<2, TriangleRounding::DoubleScale>;

}  // namespace platform
