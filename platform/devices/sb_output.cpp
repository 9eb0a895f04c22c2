// The Sound Blaster's analogue output: the DAC levels the DSP sets, as a
// stereo stream for the machine's mix of device PCM.
//
// The card is the right half of a stereo rig when a DAC on the printer port
// plays beside it (the DAC-plus-card outputs); alone it is an ordinary
// stereo device, mono material reaching both channels.
#include <algorithm>
#include <functional>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/devices/audio_device.h"
#include "platform/devices/internal/sb_card.h"
#include "platform/devices/sound_blaster.h"

namespace platform {
namespace {

// 44,192 frames a second: above the highest rate the DSP plays at, and a
// byte's moment within a frame still shapes that frame.
constexpr uint32_t SbTicksPerFrame = 27;

// A level change of the DAC pair, the bytes as signed offsets from 80h.
struct Change {
  MachineTicks time;
  int16_t left;
  int16_t right;
};

// Applied changes are dropped in batches so that appending stays cheap.
constexpr size_t CompactAfter = 4096;
// Frames rendered in one pass over the per-frame sums (bounds their memory).
constexpr uint64_t FramesPerPass = 4096;

class SbAudio : public AudioDevice {
 public:
  uint32_t TicksPerFrame() const override { return SbTicksPerFrame; }
  int Channels() const override { return 2; }
  AudioPlace Place() const override { return AudioPlace::RightOfPair; }
  std::optional<MachineTicks> LastChange() const override { return last_change_; }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    RenderFrames<SbTicksPerFrame>(first, end, 1, out);
  }

  bool RendersAtAnyRate() const override { return true; }
  // As Render, on the time line of `rate`: in units of 1 / (PitClockHz *
  // rate) s a frame lasts PitClockHz units and a clock `rate` units.
  void RenderAtRate(uint32_t rate, uint64_t first, uint64_t end, std::vector<float>& out) override {
    RenderFrames<PitClockHz>(first, end, rate, out);
  }

  bool RendersTrianglesAtAnyRate() const override { return true; }
  void RenderTrianglesAtRate(uint32_t rate, uint64_t first, uint64_t end,
                             std::vector<float>& out) override {
    InPasses(first, end, out,
             [&](uint64_t from, uint64_t to, float* o) { TrianglePass(rate, from, to, o); });
  }

  void Add(const SbLevel* levels, size_t count) {
    Reserve(size_ + count);
    Change* c = changes_.get() + size_;
    Change* const begin = c;
    int16_t latest_left = latest_left_, latest_right = latest_right_;
    for (size_t i = 0; i < count; ++i) {
      // Written always, kept when it changes the level (no branch to miss).
      const auto left = static_cast<int16_t>(levels[i].left - 128);
      const auto right = static_cast<int16_t>(levels[i].right - 128);
      *c = {levels[i].time, left, right};
      c += (left != latest_left) | (right != latest_right);
      latest_left = left;
      latest_right = right;
    }
    latest_left_ = latest_left;
    latest_right_ = latest_right;
    size_ += static_cast<size_t>(c - begin);
    if (c != begin) last_change_ = c[-1].time;
  }

 private:
  // Frames [first, end) of `FrameUnits` units each, a machine clock lasting
  // `clock_units`: a frame's level is the DAC's averaged over its span (the
  // integer sum of level times units, scaled once), so a byte's moment
  // within a frame still counts. With level L at the frame's end and steps
  // d_i at offsets f_i, the sum is FrameUnits x L - sum(d_i x f_i): one
  // pass over the changes scatters their terms to their frames, one pass
  // over the frames adds up; neither branches on where the changes fall.
  template <uint64_t FrameUnits>
  void RenderFrames(uint64_t first, uint64_t end, uint64_t clock_units, std::vector<float>& out) {
    InPasses(first, end, out, [&](uint64_t from, uint64_t to, float* o) {
      RenderPass<FrameUnits>(from, to, clock_units, o);
    });
  }

  // Frames [first, end) appended to `out` by `pass`, at most FramesPerPass
  // frames a call, once the card has caught up; then the changes already
  // applied make room.
  template <typename Pass>
  void InPasses(uint64_t first, uint64_t end, std::vector<float>& out, Pass pass) {
    SoundBlasterCatchUp();
    const size_t base = out.size();
    out.resize(base + 2 * (end - first));
    float* o = out.data() + base;
    for (uint64_t from = first; from < end; from += FramesPerPass) {
      const uint64_t to = std::min(end, from + FramesPerPass);
      pass(from, to, o);
      o += 2 * (to - from);
    }
    Compact();
  }

  // What the changes inside each frame add to it, per channel: the sum of
  // their steps d, of d x FrameUnits, of d times its offset f into the
  // frame, and their count; one record a frame, each field left then
  // right. The frame's sum of level times units, FrameUnits L - sum(d f),
  // lies within 128 FrameUnits, so 32 bits hold it: the sums wrap
  // (unsigned) and come out exact.
  struct FrameSum {
    uint32_t step[2];
    uint32_t scaled[2];
    uint32_t early[2];
    uint32_t changes[2];
  };
  static_assert(sizeof(FrameSum) == 32);

  template <uint64_t FrameUnits>
  void RenderPass(uint64_t first, uint64_t end, uint64_t clock_units, float* o) {
    static_assert(128 * FrameUnits < (uint64_t{1} << 31));
    constexpr auto units = static_cast<uint32_t>(FrameUnits);
    const size_t frames = static_cast<size_t>(end - first);
    if (sums_.size() < frames) sums_.resize(frames);  // the pass leaves them zero
    FrameSum* const sums = sums_.data();
    const uint64_t origin = first * FrameUnits, limit = end * FrameUnits;
    const Change* const c = changes_.get();
    size_t next = next_;
    const int32_t start_left = left_, start_right = right_;
    int32_t left = left_, right = right_;  // before changes_[next]
    for (; next < size_; ++next) {
      const uint64_t when = c[next].time * clock_units;
      if (when >= limit) break;
      // A change before the first frame (the stream's start) counts at
      // its start.
      const uint64_t at = when > origin ? when - origin : 0;
      const uint64_t frame = at / FrameUnits;
      const auto offset = static_cast<uint32_t>(at - frame * FrameUnits);
      const auto step_left = static_cast<uint32_t>(c[next].left - left);
      const auto step_right = static_cast<uint32_t>(c[next].right - right);
      left = c[next].left;
      right = c[next].right;
      FrameSum& sum = sums[frame];
      sum.step[0] += step_left;
      sum.step[1] += step_right;
      sum.scaled[0] += step_left * units;
      sum.scaled[1] += step_right * units;
      sum.early[0] += step_left * offset;
      sum.early[1] += step_right * offset;
      ++sum.changes[0];
      ++sum.changes[1];
    }
    next_ = next;
    left_ = left;
    right_ = right;
    left = start_left;
    right = start_right;
    // A frame no change reaches holds its level: the level itself over 128,
    // not the mean of equal values (which may round differently).
    const float area_scale = 1.0f / (128.0f * float(FrameUnits));
    const float held_scale = 1.0f / 128.0f;
    size_t j = 0;
#if defined(__SSE2__)
    // Two frames a step: the steps' running sums across the pair, from the
    // levels before it.
    const auto left_units = static_cast<int32_t>(static_cast<uint32_t>(left) * units);
    const auto right_units = static_cast<int32_t>(static_cast<uint32_t>(right) * units);
    __m128i level = _mm_setr_epi32(left, right, left, right);
    __m128i level_units = _mm_setr_epi32(left_units, right_units, left_units, right_units);
    const __m128 area = _mm_set1_ps(area_scale), held = _mm_set1_ps(held_scale);
    const __m128i zero = _mm_setzero_si128();
    auto running = [](__m128i v) { return _mm_add_epi32(v, _mm_slli_si128(v, 8)); };
    for (; j + 2 <= frames; j += 2) {
      auto* const pair = reinterpret_cast<__m128i*>(sums + j);
      const __m128i a_low = _mm_loadu_si128(pair), a_high = _mm_loadu_si128(pair + 1);
      const __m128i b_low = _mm_loadu_si128(pair + 2), b_high = _mm_loadu_si128(pair + 3);
      level = _mm_add_epi32(level, running(_mm_unpacklo_epi64(a_low, b_low)));
      level_units = _mm_add_epi32(level_units, running(_mm_unpackhi_epi64(a_low, b_low)));
      const __m128i sum = _mm_sub_epi32(level_units, _mm_unpacklo_epi64(a_high, b_high));
      const __m128 area_value = _mm_mul_ps(_mm_cvtepi32_ps(sum), area);
      const __m128 held_value = _mm_mul_ps(_mm_cvtepi32_ps(level), held);
      const __m128 holds =
          _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_unpackhi_epi64(a_high, b_high), zero));
      _mm_storeu_ps(o + 2 * j,
                    _mm_or_ps(_mm_and_ps(holds, held_value), _mm_andnot_ps(holds, area_value)));
      for (int k = 0; k < 4; ++k) _mm_storeu_si128(pair + k, zero);
      // The second frame's levels for the next pair.
      level = _mm_shuffle_epi32(level, _MM_SHUFFLE(3, 2, 3, 2));
      level_units = _mm_shuffle_epi32(level_units, _MM_SHUFFLE(3, 2, 3, 2));
    }
    left = _mm_cvtsi128_si32(level);
    right = _mm_cvtsi128_si32(_mm_shuffle_epi32(level, _MM_SHUFFLE(1, 1, 1, 1)));
#endif
    for (; j < frames; ++j) {
      FrameSum& sum = sums[j];
      left += static_cast<int32_t>(sum.step[0]);
      right += static_cast<int32_t>(sum.step[1]);
      const auto sum_left =
          static_cast<int32_t>(static_cast<uint32_t>(left) * units - sum.early[0]);
      const auto sum_right =
          static_cast<int32_t>(static_cast<uint32_t>(right) * units - sum.early[1]);
      o[2 * j] = sum.changes[0] ? float(sum_left) * area_scale : float(left) * held_scale;
      o[2 * j + 1] = sum.changes[1] ? float(sum_right) * area_scale : float(right) * held_scale;
      sum = FrameSum{};
    }
  }

  // What the changes inside one span [kF, (k + 1)F) of the triangle frames
  // add, per channel, with step d at offset f: d f^2 and d (F - f)^2 (the
  // parts of the rising and falling halves, times 2F^2), and d. Doubles:
  // whole numbers below 2^53, so sums of them are exact in any order.
  struct SpanSum {
    double rising[2];
    double falling[2];
    double step[2];
  };

  // Triangle frames [first, end) at `rate`: in units of 1 / (PitClockHz *
  // rate) s a span lasts F = PitClockHz units and a clock `rate` units.
  // Frame n takes the rising half of span n - 1 and the falling half of
  // span n; 2F^2 times it is 2F^2 L - sum(d f^2) over span n - 1 (L the
  // level at that span's end) plus sum(d (F - f)^2) over span n. As for
  // the means: one pass scattering the changes' terms, one adding up.
  void TrianglePass(uint32_t rate, uint64_t first, uint64_t end, float* o) {
    constexpr int64_t F = PitClockHz;
    constexpr double TwoF2 = 2.0 * double(F) * double(F);
    const size_t frames = static_cast<size_t>(end - first);
    if (spans_.size() < frames + 1) spans_.resize(frames + 1);  // the pass leaves them zero
    SpanSum* const spans = spans_.data();
    // Entry 0 is span first - 1, which the last call scattered when it
    // ended at `first`; after a gap (a new stream) its changes are
    // scattered here, and those before it only set the level.
    const int64_t origin = static_cast<int64_t>(first) * F - F;
    const Change* const c = changes_.get();
    size_t next = next_;
    int32_t left = left_, right = right_;  // before changes_[next]
    if (first != triangle_end_ || first == 0) {
      for (; next < size_ && static_cast<int64_t>(c[next].time * rate) < origin; ++next) {
        left = c[next].left;
        right = c[next].right;
      }
      rising_[0] = rising_[1] = 0;
    }
    const double start_left = left, start_right = right;
    spans[0].rising[0] = rising_[0];
    spans[0].rising[1] = rising_[1];
    const auto limit = static_cast<int64_t>(end) * F;
    for (; next < size_; ++next) {
      const auto when = static_cast<int64_t>(c[next].time * rate);
      if (when >= limit) break;
      const int64_t at = when - origin;  // not negative: earlier changes only set the level
      const int64_t k = at / F;          // by a constant: a multiply and shifts
      const auto f = double(at - k * F);
      const double f2 = f * f, rest2 = (double(F) - f) * (double(F) - f);
      const auto step_left = double(c[next].left - left);
      const auto step_right = double(c[next].right - right);
      left = c[next].left;
      right = c[next].right;
      SpanSum& sum = spans[k];
      sum.rising[0] += step_left * f2;
      sum.rising[1] += step_right * f2;
      sum.falling[0] += step_left * rest2;
      sum.falling[1] += step_right * rest2;
      sum.step[0] += step_left;
      sum.step[1] += step_right;
    }
    next_ = next;
    left_ = left;
    right_ = right;
    // Each frame is rounded once, from the exact double: a frame that no
    // change reaches is its level over 128 exactly.
    constexpr double Scale = 1.0 / (TwoF2 * 128.0);
    double end_left = start_left + spans[0].step[0], end_right = start_right + spans[0].step[1];
    double rise_left = spans[0].rising[0], rise_right = spans[0].rising[1];
    spans[0] = SpanSum{};
    for (size_t i = 1; i <= frames; ++i, o += 2) {
      SpanSum& sum = spans[i];
      o[0] = float((TwoF2 * end_left - rise_left + sum.falling[0]) * Scale);
      o[1] = float((TwoF2 * end_right - rise_right + sum.falling[1]) * Scale);
      end_left += sum.step[0];
      end_right += sum.step[1];
      rise_left = sum.rising[0];
      rise_right = sum.rising[1];
      sum = SpanSum{};
    }
    rising_[0] = rise_left;
    rising_[1] = rise_right;
    triangle_end_ = end;
  }

  void Reserve(size_t wanted) {
    if (wanted <= capacity_) return;
    const size_t capacity = std::max(wanted, 2 * capacity_ + CompactAfter);
    // Not value-initialised: Add writes each entry before it counts.
    std::unique_ptr<Change[]> grown(new Change[capacity]);
    std::copy(changes_.get(), changes_.get() + size_, grown.get());
    changes_ = std::move(grown);
    capacity_ = capacity;
  }

  void Compact() {
    if (next_ < CompactAfter) return;
    std::copy(changes_.get() + next_, changes_.get() + size_, changes_.get());
    size_ -= next_;
    next_ = 0;
  }

  int32_t left_ = 0, right_ = 0;  // in force before changes_[next_]
  int16_t latest_left_ = 0, latest_right_ = 0;
  std::unique_ptr<Change[]> changes_;  // oldest first
  size_t size_ = 0, capacity_ = 0;
  size_t next_ = 0;  // first change not yet applied
  std::vector<FrameSum> sums_;
  std::vector<SpanSum> spans_;
  double rising_[2] = {0, 0};  // of span triangle_end_ - 1
  uint64_t triangle_end_ = 0;  // the last triangle frame rendered, plus one
  std::optional<MachineTicks> last_change_;
};

SbAudio* audio = nullptr;
std::function<void(const SbDacLevel&)> listener;

}  // namespace

void StartSbOutput() {
  StopSbOutput();
  audio = new SbAudio;
  AttachAudioDevice(audio);
}

void StopSbOutput() {
  if (!audio) return;
  DetachAudioDevice(audio);
  delete audio;
  audio = nullptr;
}

void SbAnalogOutput(const SbLevel* levels, size_t count) {
  if (audio) audio->Add(levels, count);
  if (listener) {
    for (size_t i = 0; i < count; ++i) listener({levels[i].time, levels[i].left, levels[i].right});
  }
}

void SetSoundBlasterListener(std::function<void(const SbDacLevel&)> l) { listener = std::move(l); }

}  // namespace platform
