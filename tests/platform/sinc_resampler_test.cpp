// The web build's rate converter against libsoxr, which the native mix uses:
// the same timing contract and the same tones within a tolerance.
#include "platform/host/internal/sinc_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/host/internal/resampler.h"

namespace {

struct RateCase {
  const char* name;
  double in_rate;
  int channels;
};

// The demo's Sound Blaster rate, the OPL2's 49,716 Hz (down), and a rate
// that is no simple fraction of 48 kHz.
const RateCase kCases[] = {
    {"SbStereo22000", 22000, 2},
    {"Opl49716", 1193182.0 / 24, 1},
    {"Dac11931", 1193182.0 / 100, 1},
};

// Two tones per channel, the second differing between channels.
std::vector<float> Tones(double rate, int channels, size_t frames) {
  std::vector<float> v(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double t = double(i) / rate;
      v[i * channels + c] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * t) +
                                               0.3 * std::sin(2 * M_PI * (1800 + 700 * c) * t));
    }
  }
  return v;
}

template <typename Converter>
std::vector<float> Convert(Converter& converter, const std::vector<float>& in, int channels,
                           size_t chunk) {
  std::vector<float> out;
  const size_t frames = in.size() / channels;
  for (size_t at = 0; at < frames; at += chunk) {
    converter.Process(in.data() + at * channels, std::min(chunk, frames - at), out);
  }
  converter.Flush(out);
  return out;
}

class SincResamplerTest : public testing::TestWithParam<RateCase> {};

TEST_P(SincResamplerTest, MatchesSoxrOnTonesAndLength) {
  const RateCase& c = GetParam();
  const size_t frames = static_cast<size_t>(c.in_rate);  // one second
  const std::vector<float> in = Tones(c.in_rate, c.channels, frames);
  platform::Resampler soxr(c.in_rate, 48000, c.channels);
  platform::SincResampler sinc(c.in_rate, 48000, c.channels);
  const std::vector<float> want = Convert(soxr, in, c.channels, 997);
  const std::vector<float> got = Convert(sinc, in, c.channels, 997);

  // Frame k stands for the same moment in both: the lengths agree and
  // there is no offset between them.
  const long want_frames = long(want.size()) / c.channels;
  const long got_frames = long(got.size()) / c.channels;
  EXPECT_EQ(got_frames, want_frames);
  EXPECT_NEAR(got_frames, double(frames) * 48000 / c.in_rate, 1);

  // Away from the edges (where each filter meets the silence around the
  // input differently), the difference lies below -80 dB of the signal.
  double signal = 0, error = 0;
  const size_t edge = 2400 * c.channels;
  const size_t end = std::min(want.size(), got.size()) - edge;
  for (size_t i = edge; i < end; ++i) {
    signal += double(want[i]) * want[i];
    error += double(got[i] - want[i]) * (got[i] - want[i]);
  }
  ASSERT_GT(signal, 0);
  EXPECT_LT(10 * std::log10(error / signal), -80.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, SincResamplerTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream ends with as many frames as libsoxr gives: the mix places the
// stream's next output (after a pause) by that count.
TEST_P(SincResamplerTest, EndsShortStreamsWithSoxrsFrameCount) {
  const RateCase& c = GetParam();
  for (size_t frames : {1, 7, 100, 1000, 12345}) {
    const std::vector<float> in(frames * c.channels, 0.5f);
    platform::Resampler soxr(c.in_rate, 48000, c.channels);
    platform::SincResampler sinc(c.in_rate, 48000, c.channels);
    EXPECT_EQ(Convert(sinc, in, c.channels, frames).size(),
              Convert(soxr, in, c.channels, frames).size())
        << frames << " frames";
  }
}

// The output does not depend on how the input was cut into calls.
TEST(SincResampler, ChunkingDoesNotChangeTheOutput) {
  const std::vector<float> in = Tones(22000, 2, 22000);
  platform::SincResampler whole(22000, 48000, 2), pieces(22000, 48000, 2);
  EXPECT_EQ(Convert(whole, in, 2, in.size()), Convert(pieces, in, 2, 7));
}

// A tone above the output's Nyquist frequency is taken out.
TEST(SincResampler, RemovesWhatTheOutputCannotHold) {
  const double rate = 1193182.0 / 24;
  std::vector<float> in(static_cast<size_t>(rate));
  for (size_t i = 0; i < in.size(); ++i) in[i] = float(0.5 * std::sin(2 * M_PI * 24500 * i / rate));
  platform::SincResampler sinc(rate, 48000, 1);
  const std::vector<float> out = Convert(sinc, in, 1, 4096);
  double peak = 0;
  for (size_t i = 2400; i + 2400 < out.size(); ++i)
    peak = std::max(peak, double(std::fabs(out[i])));
  EXPECT_LT(20 * std::log10(peak / 0.5), -60.0);
}

}  // namespace
