// The offline renders' conversion: device frames held over their spans,
// averaged over each host frame's span.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/resampler.h"
#include "platform/machine_time.h"

namespace {

using platform::AreaResampler;
using platform::PitClockHz;

// Host frames of 48 kHz that `frames` device frames of `ticks` cover, the
// last one partly.
size_t HostFramesOf(size_t frames, uint32_t ticks) {
  const uint64_t units = uint64_t{frames} * ticks * 48000;
  return static_cast<size_t>((units + PitClockHz - 1) / PitClockHz);
}

struct StepCase {
  uint32_t ticks;  // of a device frame
  size_t chunk;    // device frames a Process call
};

class AreaResamplerTest : public ::testing::TestWithParam<StepCase> {};

// Level 0 up to device frame 100, then 1: the host frame the step falls in
// holds the share of its span after the step; the others hold the level, in
// whatever pieces the frames arrive.
TEST_P(AreaResamplerTest, AHostFrameIsTheMeanLevelOverItsSpan) {
  const StepCase c = GetParam();
  constexpr size_t Frames = 400, Step = 100;
  std::vector<float> in;
  for (size_t n = 0; n < Frames; ++n) {
    const float level = n < Step ? 0.0f : 1.0f;
    in.push_back(level);
    in.push_back(-level);
  }
  AreaResampler area(c.ticks, 48000, 2);
  std::vector<float> out;
  for (size_t n = 0; n < Frames; n += c.chunk) {
    area.Process(in.data() + 2 * n, std::min(c.chunk, Frames - n), out);
  }
  area.Flush(out);
  ASSERT_EQ(out.size(), 2 * HostFramesOf(Frames, c.ticks));
  // The step's moment in host frames.
  const double step = double(Step) * c.ticks * 48000 / PitClockHz;
  const auto at = static_cast<size_t>(step);
  for (size_t k = 0; k < out.size() / 2; ++k) {
    const double expected = k < at ? 0.0 : k > at ? 1.0 : double(at + 1) - step;
    EXPECT_NEAR(out[2 * k], expected, 1e-5) << k;
    EXPECT_NEAR(out[2 * k + 1], -expected, 1e-5) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, AreaResamplerTest,
                         ::testing::Values(StepCase{27, 400},  // the card, up to 48 kHz
                                           StepCase{27, 1}, StepCase{27, 7},
                                           StepCase{16, 13},   // a printer-port DAC, down
                                           StepCase{8, 64}));  // the speaker

TEST(AreaResampler, AMonoStreamKeepsItsLevelAndItsLength) {
  AreaResampler area(24, 48000, 1);
  const std::vector<float> in(49716, 0.25f);  // one second of the OPL2's rate
  std::vector<float> out;
  area.Process(in.data(), in.size(), out);
  area.Flush(out);
  ASSERT_EQ(out.size(), HostFramesOf(in.size(), 24));
  EXPECT_NEAR(double(out.size()), 48000.0, 1.0);
  for (float v : out) ASSERT_NEAR(v, 0.25f, 1e-6f);
}

}  // namespace
