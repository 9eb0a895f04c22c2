// Frame reductions: group sums, mono, the three stereo modes, the output
// filter and the byte conversion.
#include "sound/mix_reduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace sound {
namespace {

// A frame whose group A sum is `a` and group B sum is `b` (channels 1 and 2).
MixFrame FrameOf(int16_t a, int16_t b) {
  MixFrame f{};
  f.Values.fill(0);
  f.Values[0] = a;
  f.Values[1] = b;
  return f;
}

TEST(SumGroups, ChannelsSplitIntoTheAmigaPairsAndWrapAt16Bits) {
  MixFrame f{};
  for (int k = 1; k <= 16; ++k) f.Values[k - 1] = static_cast<int16_t>(1 << (k - 1) & 0x7FFF);
  f.Values[15] = 0;
  const GroupSums g = SumGroups(f);
  // A: channels 1, 4, 5, 8, 9, 12, 13 (16 is 0); B: 2, 3, 6, 7, 10, 11, 14, 15.
  EXPECT_EQ(g.A, 0x0001 + 0x0008 + 0x0010 + 0x0080 + 0x0100 + 0x0800 + 0x1000);
  EXPECT_EQ(g.B, static_cast<int16_t>(0x0002 + 0x0004 + 0x0020 + 0x0040 + 0x0200 + 0x0400 + 0x2000 +
                                      0x4000));
  MixFrame loud{};
  loud.Values.fill(0);
  for (int k : {1, 4, 5}) loud.Values[k - 1] = 16000;  // 48000 wraps to -17536
  EXPECT_EQ(SumGroups(loud).A, -17536);
}

struct ReduceCase {
  int16_t a, b;
  int16_t mono;
  StereoPair plain, mix;
};

class ReduceCases : public testing::TestWithParam<ReduceCase> {};

TEST_P(ReduceCases, MonoPlainAndMix) {
  const ReduceCase& c = GetParam();
  const MixFrame f = FrameOf(c.a, c.b);
  StereoState state;
  EXPECT_EQ(MonoReduce(f), c.mono);
  const StereoPair plain = StereoReduce(f, StereoMode::Plain, state);
  EXPECT_EQ(plain.a, c.plain.a);
  EXPECT_EQ(plain.b, c.plain.b);
  const StereoPair mix = StereoReduce(f, StereoMode::Mix, state);
  EXPECT_EQ(mix.a, c.mix.a);
  EXPECT_EQ(mix.b, c.mix.b);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReduceCases,
    testing::Values(ReduceCase{0, 0, 0, {0, 0}, {0, 0}},
                    ReduceCase{1000, -300, 700, {2000, -600}, {1350, 50}},
                    ReduceCase{30000, 30000, 32767, {32767, 32767}, {32767, 32767}},
                    ReduceCase{-30000, -30000, -32768, {-32768, -32768}, {-32768, -32768}},
                    // M = floor(-3 / 2) = -2
                    ReduceCase{-2, -1, -3, {-4, -2}, {-4, -3}},
                    ReduceCase{20000, -20000, 0, {32767, -32768}, {20000, -20000}}),
    [](const auto& info) {
      const auto value = [](int v) {
        return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v);
      };
      return "A" + value(info.param.a) + "B" + value(info.param.b);
    });

TEST(StereoReduce, Mix2HoldsThePreviousFramesMid) {
  StereoState state;  // H = 1234 before the first frame
  // a' = 500, b' = 100, M = 600, X = 300 + 1234 = 1534.
  StereoPair p = StereoReduce(FrameOf(1000, 200), StereoMode::Mix2, state);
  EXPECT_EQ(p.a, 2034);
  EXPECT_EQ(p.b, 1634);
  EXPECT_EQ(state.H, 600);
  // a' = -51 (arithmetic shift of -101), b' = 0, M = -51, X = -26 + 600 = 574.
  p = StereoReduce(FrameOf(-101, 0), StereoMode::Mix2, state);
  EXPECT_EQ(p.a, 523);
  EXPECT_EQ(p.b, 574);
  // Saturation of X and of each side.
  state.H = 30000;
  p = StereoReduce(FrameOf(32000, 32000), StereoMode::Mix2, state);
  EXPECT_EQ(p.a, 32767);
  EXPECT_EQ(p.b, 32767);
}

TEST(StereoReduce, Mix2SteadySignalGivesOneAndAHalfMid) {
  StereoState state;
  StereoPair p{};
  for (int i = 0; i < 3; ++i) p = StereoReduce(FrameOf(4000, 4000), StereoMode::Mix2, state);
  // a' = b' = 2000, M = 4000, X = 2000 + 4000.
  EXPECT_EQ(p.a, 8000);
  EXPECT_EQ(p.b, 8000);
}

// The whole-buffer reductions give exactly the frame-by-frame values, the
// Mix2 mid value carried from frame to frame and across calls.
TEST(ReduceFrames, MatchFrameByFrame) {
  std::vector<MixFrame> frames(300);
  uint32_t seed = 7;
  for (MixFrame& f : frames) {
    for (int16_t& v : f.Values) {
      seed = seed * 1103515245u + 12345u;
      v = static_cast<int16_t>(seed >> 16);  // full range: wrap-around and saturation
    }
  }
  std::vector<int16_t> mono(frames.size());
  MonoReduceFrames(frames.data(), static_cast<uint32_t>(frames.size()), mono.data());
  for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(mono[i], MonoReduce(frames[i])) << i;
  for (StereoMode mode : {StereoMode::Plain, StereoMode::Mix, StereoMode::Mix2}) {
    StereoState bulk, single;
    std::vector<int16_t> pairs(2 * frames.size());
    MonoReduceFrames(frames.data(), 0, nullptr);
    StereoReduceFrames(frames.data(), 100, mode, bulk, pairs.data());
    StereoReduceFrames(frames.data() + 100, 200, mode, bulk, pairs.data() + 200);
    for (size_t i = 0; i < frames.size(); ++i) {
      const StereoPair p = StereoReduce(frames[i], mode, single);
      ASSERT_EQ(pairs[2 * i], p.a) << i;
      ASSERT_EQ(pairs[2 * i + 1], p.b) << i;
    }
    EXPECT_EQ(bulk.H, single.H);
  }
}

// The reductions in plain integer arithmetic, one frame at a time: the
// reference for the eight-frame paths.
struct Reference {
  int16_t h = 1234;
  static int16_t Sat(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
  static GroupSums Sums(const MixFrame& f) {
    int16_t a = 0, b = 0;
    for (int k = 0; k < FrameValues; ++k) {
      int16_t& group = (k % 4 == 0 || k % 4 == 3) ? a : b;
      group = static_cast<int16_t>(group + f.Values[k]);
    }
    return {a, b};
  }
  static int16_t Mono(const MixFrame& f) {
    const GroupSums g = Sums(f);
    return Sat(g.A + g.B);
  }
  StereoPair Stereo(const MixFrame& f, StereoMode mode) {
    const GroupSums g = Sums(f);
    if (mode == StereoMode::Plain) return {Sat(2 * g.A), Sat(2 * g.B)};
    if (mode == StereoMode::Mix) {
      const int32_t m = (g.A + g.B) >> 1;
      return {Sat(g.A + m), Sat(g.B + m)};
    }
    const int16_t a = static_cast<int16_t>(g.A >> 1), b = static_cast<int16_t>(g.B >> 1);
    const int16_t m = static_cast<int16_t>(a + b);
    const int16_t x = Sat((m >> 1) + h);
    h = m;
    return {Sat(a + x), Sat(b + x)};
  }
};

// A long random mix for each channel count: the song's columns random
// (quiet, loud enough to wrap and saturate, or full range), the others 0;
// each reduction given only the song's columns, in calls of odd lengths.
TEST(ReduceFrames, OnlyTheSongsColumnsGiveTheReferenceBytes) {
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  constexpr size_t kFrames = 40000;
  for (int columns = 1; columns <= FrameValues; ++columns) {
    std::vector<MixFrame> frames(kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
      const int scale = (i / 5000) % 3 == 0 ? 2000 : 32768;  // stretches of quiet music
      for (int k = 0; k < FrameValues; ++k) {
        const int v = static_cast<int>(next() % 65536) - 32768;
        frames[i].Values[k] = k < columns ? static_cast<int16_t>(v * scale / 32768) : 0;
      }
    }
    // Calls of 1 to 1000 frames, so that each path meets every remainder.
    std::vector<std::pair<size_t, uint32_t>> calls;
    for (size_t at = 0; at < kFrames;) {
      const uint32_t n = std::min<uint32_t>(1 + next() % 1000, static_cast<uint32_t>(kFrames - at));
      calls.emplace_back(at, n);
      at += n;
    }
    std::vector<int16_t> mono(kFrames);
    for (const auto& [at, n] : calls) MonoReduceFrames(&frames[at], n, &mono[at], columns);
    for (size_t i = 0; i < kFrames; ++i) {
      ASSERT_EQ(mono[i], Reference::Mono(frames[i])) << columns << " columns, frame " << i;
    }
    for (StereoMode mode : {StereoMode::Plain, StereoMode::Mix, StereoMode::Mix2}) {
      StereoState state;
      Reference reference;
      std::vector<int16_t> pairs(2 * kFrames);
      for (const auto& [at, n] : calls) {
        StereoReduceFrames(&frames[at], n, mode, state, &pairs[2 * at], columns);
      }
      for (size_t i = 0; i < kFrames; ++i) {
        const StereoPair p = reference.Stereo(frames[i], mode);
        ASSERT_EQ(pairs[2 * i], p.a)
            << columns << " columns, mode " << int(mode) << ", frame " << i;
        ASSERT_EQ(pairs[2 * i + 1], p.b)
            << columns << " columns, mode " << int(mode) << ", frame " << i;
      }
      EXPECT_EQ(state.H, reference.h);
    }
  }
}

TEST(ToOutputByte, HighByteWithTopBitInverted) {
  struct Case {
    int16_t v;
    uint8_t byte;
  };
  for (const Case& c : {Case{32767, 0xFF}, Case{-32768, 0x00}, Case{0, 0x80}, Case{255, 0x80},
                        Case{256, 0x81}, Case{-1, 0x7F}, Case{-256, 0x7F}, Case{-257, 0x7E}}) {
    EXPECT_EQ(ToOutputByte(c.v), c.byte) << c.v;
  }
}

TEST(OutputFilterStep, FirstStepsFromTheStartStates) {
  OutputFilterState s;  // s1 = s2 = -1
  // y1 = 1000 - (-1 >> 2) - (-1 >> 3) = 1002; y2 = 1000 - 1 - 1 - 1 = 997.
  // (997 - 2004) >> 1 = -504 (floor of -503.5).
  EXPECT_EQ(OutputFilterStep(1000, s), -504);
  EXPECT_EQ(s.s1, 1002);
  EXPECT_EQ(s.s2, 997);
  // y1 = 1000 - 250 - 125 = 625; y2 = 1000 + 498 + 249 + 62 = 1809; (1809 - 1250) >> 1 = 279.
  EXPECT_EQ(OutputFilterStep(1000, s), 279);
  OutputFilterState dma{0, 0};
  EXPECT_EQ(OutputFilterStep(-1000, dma), 500);  // y1 = y2 = -1000: (-1000 + 2000) >> 1
}

// Gain about 1.94 for a steady input, 0.81 at a quarter of the output rate
// and 1.32 at half of it.
TEST(OutputFilterStep, GainAtZeroAQuarterAndHalfTheRate) {
  OutputFilterState steady;
  int16_t out = 0;
  for (int i = 0; i < 200; ++i) out = OutputFilterStep(10000, steady);
  EXPECT_NEAR(out / 10000.0, 1.94, 0.01);

  OutputFilterState alternating;
  int peak = 0;
  for (int i = 0; i < 200; ++i) {
    out = OutputFilterStep(i % 2 ? -10000 : 10000, alternating);
    if (i > 100) peak = std::max(peak, std::abs(int{out}));
  }
  EXPECT_NEAR(peak / 10000.0, 1.32, 0.02);
  // At a quarter of the rate, samples 1, 0, -1, 0: two outputs in a row are a
  // quarter period apart, so together they give the amplitude (about 0.81).
  OutputFilterState quarter;
  const int16_t cycle[4] = {10000, 0, -10000, 0};
  int16_t previous = 0;
  for (int i = 0; i < 201; ++i) {
    previous = out;
    out = OutputFilterStep(cycle[i % 4], quarter);
  }
  EXPECT_NEAR(std::hypot(static_cast<double>(previous), static_cast<double>(out)) / 10000.0, 0.81,
              0.01);
  // The result saturates instead of wrapping.
  OutputFilterState loud;
  for (int i = 0; i < 50; ++i) out = OutputFilterStep(30000, loud);
  EXPECT_EQ(out, 32767);
}

}  // namespace
}  // namespace sound
