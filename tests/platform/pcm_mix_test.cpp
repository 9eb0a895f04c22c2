// A mix made afresh for each case, over devices of the test's own: where each
// device is heard (the stereo rig's halves while both sound, centred
// otherwise) and at what gain, with no machine running.
#include "platform/audio/pcm_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/devices/audio_device.h"

namespace {

using platform::AudioPlace;
using platform::MachineTicks;

// A sine of `hz` at amplitude `amp` (times -1 on a stereo device's right),
// 49,716 frames a second; silent devices never change their output.
class ToneDevice : public platform::AudioDevice {
 public:
  ToneDevice(AudioPlace place, int channels, double hz, double amp, float gain = 1.0f)
      : place_(place), channels_(channels), hz_(hz), amp_(amp), gain_(gain) {}
  uint32_t TicksPerFrame() const override { return 24; }
  int Channels() const override { return channels_; }
  AudioPlace Place() const override { return place_; }
  float MixGain() const override { return gain_; }
  std::optional<MachineTicks> LastChange() const override {
    if (amp_ == 0) return std::nullopt;
    return now_;
  }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    for (uint64_t n = first; n < end; ++n) {
      const double v = amp_ * std::sin(2 * M_PI * hz_ * double(n * 24) / platform::PitClockHz);
      out.push_back(static_cast<float>(v));
      if (channels_ == 2) out.push_back(static_cast<float>(-v));
    }
  }
  MachineTicks now_ = 0;

 private:
  AudioPlace place_;
  int channels_;
  double hz_, amp_;
  float gain_;
};

struct Rms {
  double left, right;
  bool equal;  // every frame's channels alike
};

// Half a second through a fresh mix in 4 ms steps; the RMS of each channel
// over 200 ms of it (the DC blocker long settled).
Rms MixHalfASecond(std::vector<std::unique_ptr<ToneDevice>>& tones,
                   platform::PcmConversion conversion) {
  platform::PcmMix mix;
  mix.SetConversion(conversion);
  std::vector<int16_t> frames;
  mix.AddListener([&](const int16_t* f, size_t n) { frames.insert(frames.end(), f, f + 2 * n); });
  std::vector<platform::AttachedAudioDevice> devices;
  for (auto& t : tones) devices.push_back({t.get(), 0});
  const MachineTicks step = platform::MillisecondsToTicks(4);
  for (MachineTicks t = step; t <= platform::MillisecondsToTicks(500); t += step) {
    for (auto& tone : tones) tone->now_ = t;
    mix.Mix(devices, t);
  }
  mix.Flush();
  EXPECT_EQ(mix.MixedFrames(), frames.size() / 2);
  Rms rms{0, 0, true};
  const size_t from = 12000, to = 21600;  // 250 to 450 ms
  EXPECT_GE(frames.size() / 2, to);
  if (frames.size() / 2 < to) return rms;
  for (size_t k = from; k < to; ++k) {
    rms.left += double(frames[2 * k]) * frames[2 * k];
    rms.right += double(frames[2 * k + 1]) * frames[2 * k + 1];
    rms.equal = rms.equal && frames[2 * k] == frames[2 * k + 1];
  }
  rms.left = std::sqrt(rms.left / double(to - from)) / 32767;
  rms.right = std::sqrt(rms.right / double(to - from)) / 32767;
  return rms;
}

struct Tone {
  AudioPlace place;
  int channels;
  double amp;
  float gain = 1.0f;
};

struct MixCase {
  std::string name;
  std::vector<Tone> tones;  // a sine of 440 Hz, then 1 kHz, 2.5 kHz ...
  double left_rms, right_rms;
  bool equal;
};

void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }

class FreshMixTest : public ::testing::TestWithParam<std::tuple<MixCase, platform::PcmConversion>> {
};

TEST_P(FreshMixTest, PlacesEachDeviceAndGivesItsGain) {
  const auto& [c, conversion] = GetParam();
  const double hz[] = {440, 1000, 2500};
  std::vector<std::unique_ptr<ToneDevice>> tones;
  for (size_t i = 0; i < c.tones.size(); ++i) {
    const Tone& t = c.tones[i];
    tones.push_back(std::make_unique<ToneDevice>(t.place, t.channels, hz[i], t.amp, t.gain));
  }
  const Rms rms = MixHalfASecond(tones, conversion);
  // A sine of amplitude a has an RMS of a / sqrt(2); the tones' frequencies
  // differ, so their powers add.
  EXPECT_NEAR(rms.left, c.left_rms / std::sqrt(2.0), 0.003);
  EXPECT_NEAR(rms.right, c.right_rms / std::sqrt(2.0), 0.003);
  EXPECT_EQ(rms.equal, c.equal);
}

const double Both = std::sqrt(0.3 * 0.3 + 0.2 * 0.2);  // 0.3 and 0.2 together

INSTANTIATE_TEST_SUITE_P(
    Cases, FreshMixTest,
    ::testing::Combine(
        ::testing::Values(
            MixCase{"OneMonoDeviceIsCentred", {{AudioPlace::Centre, 1, 0.3}}, 0.3, 0.3, true},
            MixCase{"APairSoundingIsPlacedLeftAndRight",
                    {{AudioPlace::LeftOfPair, 1, 0.3}, {AudioPlace::RightOfPair, 1, 0.2}},
                    0.3,
                    0.2,
                    false},
            MixCase{"AHalfOfThePairAloneIsCentred",
                    {{AudioPlace::LeftOfPair, 1, 0.3}, {AudioPlace::RightOfPair, 1, 0.0}},
                    0.3,
                    0.3,
                    true},
            MixCase{"TwoCentredDevicesAddOnBothSides",
                    {{AudioPlace::Centre, 1, 0.3}, {AudioPlace::Centre, 1, 0.2}},
                    Both,
                    Both,
                    true},
            // Alone, a stereo device is heard as it is: its right is minus
            // its left.
            MixCase{"AStereoDeviceAloneKeepsItsChannels",
                    {{AudioPlace::RightOfPair, 2, 0.3}},
                    0.3,
                    0.3,
                    false},
            // Beside a sounding left half it is heard on the right only, as
            // the mean of its channels: here nothing.
            MixCase{"AStereoRightHalfIsHeardAsItsMeanOnTheRight",
                    {{AudioPlace::LeftOfPair, 1, 0.3}, {AudioPlace::RightOfPair, 2, 0.2}},
                    0.3,
                    0.0,
                    false},
            MixCase{"ADevicesGainScalesItsFrames",
                    {{AudioPlace::Centre, 1, 0.1, 2.5f}},
                    0.25,
                    0.25,
                    true},
            MixCase{"AGainAppliesToItsDeviceOnly",
                    {{AudioPlace::LeftOfPair, 1, 0.1, 3.0f}, {AudioPlace::RightOfPair, 1, 0.2}},
                    0.3,
                    0.2,
                    false}),
        ::testing::Values(platform::PcmConversion::BandLimited, platform::PcmConversion::Area)),
    [](const auto& info) {
      return std::get<0>(info.param).name +
             (std::get<1>(info.param) == platform::PcmConversion::Area ? "_Area" : "_BandLimited");
    });

// Two mixes side by side keep their own streams, listeners and counts.
TEST(FreshMix, TwoMixesOfOneDeviceAreAlikeAndApart) {
  ToneDevice tone(AudioPlace::Centre, 1, 1000, 0.4);
  std::vector<platform::AttachedAudioDevice> devices{{&tone, 0}};
  platform::PcmMix a, b;
  std::vector<int16_t> from_a, from_b;
  a.AddListener([&](const int16_t* f, size_t n) { from_a.insert(from_a.end(), f, f + 2 * n); });
  b.AddListener([&](const int16_t* f, size_t n) { from_b.insert(from_b.end(), f, f + 2 * n); });
  const MachineTicks step = platform::MillisecondsToTicks(4);
  for (MachineTicks t = step; t <= platform::MillisecondsToTicks(200); t += step) {
    tone.now_ = t;
    a.Mix(devices, t);
    if (t <= platform::MillisecondsToTicks(100)) b.Mix(devices, t);
  }
  EXPECT_GT(a.MixedFrames(), b.MixedFrames() + 4000);
  ASSERT_GT(from_b.size(), 4000u);
  EXPECT_TRUE(std::equal(from_b.begin(), from_b.end(), from_a.begin()));
}

}  // namespace
