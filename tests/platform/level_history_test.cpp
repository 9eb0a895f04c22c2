// The held level of a step-shaped device as frames: the mean over each frame
// and the triangle-weighted frames of the band-limited mix, against the
// exact integrals of the step function.
#include "platform/devices/level_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using LevelHistory = platform::LevelHistory<1>;
using platform::MachineTicks;
using platform::PitClockHz;

struct Write {
  MachineTicks time;
  int32_t level;
};

// The weight a triangle over [-1, 1] gives to [u, 1].
double TriangleAfter(double u) {
  if (u <= -1) return 1;
  if (u >= 1) return 0;
  return u < 0 ? 1 - (u + 1) * (u + 1) / 2 : (1 - u) * (1 - u) / 2;
}

// Frame n at `rate`: the step function weighted by the triangle over
// (n - 1, n + 1) / rate s, in full scales of `scale`.
double ExactTriangle(const std::vector<Write>& writes, uint64_t n, uint32_t rate, int32_t scale) {
  double y = 0;
  double level = 0;
  double weight_left = 1;  // of the triangle from the current level's start
  for (const Write& w : writes) {
    const double u = double(w.time) * rate / PitClockHz - double(n);
    const double after = TriangleAfter(u);
    y += level * (weight_left - after);
    level = w.level;
    weight_left = after;
  }
  y += level * weight_left;
  return y / scale;
}

// Changes at awkward moments: two in one frame, one on a frame boundary of
// 96 kHz (whose frame lasts 1,193,180 units of 1 / (PitClockHz * 96000) s,
// so clock 1,193,180 is frame 96,000's start), one after a long hold.
const std::vector<Write> Writes = {{100, 64},    {103, -128},   {111, 127},    {1193180, -5},
                                   {1193205, 0}, {1200000, 90}, {1300007, -90}};

TEST(LevelHistory, TrianglesAreTheExactWeightedLevelInAnySplitOfCalls) {
  constexpr int32_t scale = 128;
  constexpr uint32_t rate = 96000;
  const uint64_t end = 1400000ull * rate / PitClockHz;
  for (uint64_t piece : {uint64_t{1}, uint64_t{7}, uint64_t{96}, end}) {
    LevelHistory levels({0}, scale);
    for (const Write& w : Writes) levels.Set(w.time, {w.level});
    std::vector<float> frames;
    for (uint64_t n = 0; n < end; n += piece) {
      levels.AppendTriangles(n, std::min(end, n + piece), rate, frames);
    }
    ASSERT_EQ(frames.size(), end);
    for (uint64_t n = 0; n < end; ++n) {
      ASSERT_NEAR(frames[n], ExactTriangle(Writes, n, rate, scale), 1e-6)
          << "frame " << n << " in pieces of " << piece;
    }
  }
}

TEST(LevelHistory, MeansAreTheExactAverageOverEachFrameAtAnyRate) {
  constexpr int32_t scale = 128;
  for (uint32_t rate : {48000u, 96000u}) {
    LevelHistory levels({0}, scale);
    for (const Write& w : Writes) levels.Set(w.time, {w.level});
    const uint64_t end = 1400000ull * rate / PitClockHz;
    std::vector<float> frames;
    levels.AppendFrames(0, end, PitClockHz, rate, frames);
    ASSERT_EQ(frames.size(), end);
    for (uint64_t n = 0; n < end; ++n) {
      // Each level's share of the frame's span.
      const double from = double(n) / rate, to = double(n + 1) / rate;
      double sum = 0, level = 0, at = from;
      for (const Write& w : Writes) {
        const double t = std::clamp(double(w.time) / PitClockHz, from, to);
        sum += level * (t - at);
        at = t;
        level = w.level;
      }
      sum += level * (to - at);
      ASSERT_NEAR(frames[n], sum * rate / scale, 1e-6) << "frame " << n << " at " << rate;
    }
  }
}

TEST(LevelHistory, AFreshStartAfterChangesTakesTheLevelTheyLeft) {
  // The mix may start rendering long after the writes (a stream begins at
  // the device's first change seen by a later mix).
  LevelHistory levels({0}, 128);
  levels.Set(10, {32});
  levels.Set(20, {64});
  std::vector<float> triangles, means;
  levels.AppendTriangles(1000, 1004, 96000, triangles);
  LevelHistory again({0}, 128);
  again.Set(10, {32});
  again.Set(20, {64});
  again.AppendFrames(1000, 1004, PitClockHz, 96000, means);
  for (float v : triangles) EXPECT_FLOAT_EQ(v, 0.5f);
  for (float v : means) EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST(LevelHistory, AWriteOfTheLevelInForceChangesNothing) {
  // Repeats between the changes (a DAC's byte held over samples): the same
  // frames as the changes alone, and the last change is the last that
  // moved the level, also once the rendered changes are dropped.
  LevelHistory changes({0}, 128), repeats({0}, 128);
  EXPECT_FALSE(repeats.LastChange());
  repeats.Set(5, {0});
  EXPECT_FALSE(repeats.LastChange());
  MachineTicks last = 0;
  for (int k = 1; k <= 2000; ++k) {
    const MachineTicks t = MachineTicks(k) * 54;
    const int32_t level = (k / 3) % 2 == 0 ? 40 : -40;  // three writes a level
    repeats.Set(t, {level});
    if (k % 3 == 0 || k == 1) {
      changes.Set(t, {level});
      last = t;
    }
  }
  EXPECT_EQ(repeats.LastChange(), std::optional<MachineTicks>(last));
  std::vector<float> a, b;
  const uint64_t end = uint64_t{2001} * 54 * 96000 / PitClockHz + 8;  // past every write
  changes.AppendTriangles(0, end, 96000, a);
  repeats.AppendTriangles(0, end, 96000, b);
  EXPECT_EQ(a, b);
  repeats.Set(3000 * 54, {40});  // the level in force
  EXPECT_EQ(repeats.LastChange(), std::optional<MachineTicks>(last));
}

}  // namespace

namespace {

// The card's stereo history: each channel is the mono history of its own
// writes, to the float's rounding (the card scales its triangles in double,
// and a frame where either channel changes is a mean for both), also where
// only one channel changes; a run of writes gives what single writes give.
TEST(LevelHistory, EachChannelOfAStereoHistoryIsItsOwnMonoHistory) {
  using Stereo = platform::LevelHistory<2, platform::TriangleRounding::DoubleScale>;
  constexpr uint32_t rate = 96000;
  const uint64_t end = 1400000ull * rate / PitClockHz;
  LevelHistory left({0}, 128), right({0}, 128), left_means({0}, 128), right_means({0}, 128);
  Stereo both({0, 0}, 128), both_means({0, 0}, 128);
  for (size_t i = 0; i < Writes.size(); ++i) {
    const Write& w = Writes[i];
    const int32_t r = i % 3 == 1 ? -w.level / 2 : 7;  // some writes move the left alone
    left.Set(w.time, {w.level});
    left_means.Set(w.time, {w.level});
    right.Set(w.time, {r});
    right_means.Set(w.time, {r});
    both.Set(w.time, {w.level, r});
  }
  both_means.SetRun(Writes.size(), [](size_t i) {
    const Write& w = Writes[i];
    return Stereo::Change{w.time, {w.level, i % 3 == 1 ? -w.level / 2 : 7}};
  });
  EXPECT_EQ(both.LastChange(), left.LastChange());
  std::vector<float> l, r, lr, lm, rm, lrm;
  left.AppendTriangles(0, end, rate, l);
  right.AppendTriangles(0, end, rate, r);
  both.AppendTriangles(0, end, rate, lr);
  left_means.AppendFrames(0, end, PitClockHz, rate, lm);
  right_means.AppendFrames(0, end, PitClockHz, rate, rm);
  both_means.AppendFrames(0, end, PitClockHz, rate, lrm);
  ASSERT_EQ(lr.size(), 2 * end);
  ASSERT_EQ(lrm.size(), 2 * end);
  for (uint64_t n = 0; n < end; ++n) {
    ASSERT_NEAR(lr[2 * n], l[n], 1e-6) << "frame " << n;
    ASSERT_NEAR(lr[2 * n + 1], r[n], 1e-6) << "frame " << n;
    ASSERT_FLOAT_EQ(lrm[2 * n], lm[n]) << "frame " << n;
    ASSERT_FLOAT_EQ(lrm[2 * n + 1], rm[n]) << "frame " << n;
  }
}

}  // namespace
