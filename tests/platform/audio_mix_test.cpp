// The device-PCM mix: a device's PCM at its own rate comes out at the host
// rate on the machine's time line, the printer-port DACs and their stereo
// pairing, and the WAV capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/pcm_mix.h"
#include "platform/devices/audio_device.h"
#include "platform/devices/sound_blaster.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "tests/platform/core_machine.h"

namespace {

using platform::MachineTicks;

// A sine at `hz` on the machine's time line, at 49,716 frames a second;
// stereo, with minus half of it on the right.
class SineDevice : public platform::AudioDevice {
 public:
  explicit SineDevice(double hz, int channels = 1) : hz_(hz), channels_(channels) {}
  uint32_t TicksPerFrame() const override { return 24; }
  int Channels() const override { return channels_; }
  std::optional<MachineTicks> LastChange() const override { return 0; }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    for (uint64_t n = first; n < end; ++n) {
      const double v = 0.5 * std::sin(2 * M_PI * hz_ * double(n * 24) / platform::PitClockHz);
      out.push_back(static_cast<float>(v));
      if (channels_ == 2) out.push_back(static_cast<float>(-v / 2));
    }
  }

 private:
  double hz_;
  int channels_;
};

// A level held from power-on, then from `start` a sine of 1 kHz around it:
// the mix lets it sleep while it holds, and wakes it when the sine begins.
class HeldThenSineDevice : public platform::AudioDevice {
 public:
  explicit HeldThenSineDevice(MachineTicks start) : start_(start) {}
  uint32_t TicksPerFrame() const override { return 24; }
  bool HoldsLevel() const override { return platform::Now() < start_; }
  std::optional<MachineTicks> LastChange() const override {
    return platform::Now() < start_ ? 0 : platform::Now();
  }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    for (uint64_t n = first; n < end; ++n) out.push_back(static_cast<float>(Level(n * 24)));
  }
  double Level(MachineTicks t) const {
    if (t < start_) return 0.25;
    return 0.25 + 0.25 * std::sin(2 * M_PI * 1000.0 * double(t - start_) / platform::PitClockHz);
  }

 private:
  MachineTicks start_;
};

// Silence, 20 ms before `step` the least step of a DAC (its sound begins,
// too little to be settled on), then from `step` a held level: 0.5, and
// -0.25 on the right of a stereo device.
class StepDevice : public platform::AudioDevice {
 public:
  StepDevice(int channels, MachineTicks step) : channels_(channels), step_(step) {}
  uint32_t TicksPerFrame() const override { return 24; }
  int Channels() const override { return channels_; }
  std::optional<MachineTicks> LastChange() const override { return 0; }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    const MachineTicks sound = step_ - platform::MillisecondsToTicks(20);
    for (uint64_t n = first; n < end; ++n) {
      const bool on = n * 24 >= step_;
      const float least = n * 24 >= sound ? 1.0f / 128 : 0.0f;
      out.push_back(on ? 0.5f : least);
      if (channels_ == 2) out.push_back(on ? -0.25f : -least);
    }
  }

 private:
  int channels_;
  MachineTicks step_;
};

class AudioMixTest : public ::testing::Test {
 protected:
  void Start(platform::MachineSettings settings = core_test::VirtualSettings()) {
    fixtures::StartHeadless(settings);
    listener_ = platform::AddPcmListener(
        [this](const int16_t* f, size_t n) { frames_.insert(frames_.end(), f, f + 2 * n); });
  }
  void TearDown() override {
    platform::RemovePcmListener(listener_);
    platform::StopMachine();
  }
  static void Pass(uint32_t ms) {
    platform::WaitUntil(platform::Now() + platform::MillisecondsToTicks(ms));
  }
  double Left(size_t k) const { return frames_[2 * k] / 32767.0; }
  double Right(size_t k) const { return frames_[2 * k + 1] / 32767.0; }

  core_test::CleanEnvironment env_;
  std::vector<int16_t> frames_;
  int listener_ = 0;
};

// Both conversions put a device's frames on the same time line.
class AudioMixConversionTest : public AudioMixTest,
                               public ::testing::WithParamInterface<platform::PcmConversion> {};

TEST_P(AudioMixConversionTest, ADevicesSineArrivesAtTheHostRateOnTheMachinesTimeLine) {
  Start();
  platform::SetPcmConversion(GetParam());
  SineDevice sine(1000);
  platform::AttachAudioDevice(&sine);
  const MachineTicks attached = platform::Now();
  Pass(300);
  platform::MixDevicePcm(platform::Now());
  platform::DetachAudioDevice(&sine);
  // The mix may hold back the filter's content (some 40 ms), no more.
  const uint64_t host_now = platform::Now() * platform::HostPcmRate / platform::PitClockHz;
  ASSERT_GE(frames_.size() / 2, host_now - 2048);
  // Away from the start (where the DC blocker settles), host frame k is the
  // sine at k / 48000 s, in both channels.
  const size_t from = static_cast<size_t>(attached * 48000 / platform::PitClockHz) + 9600;
  double worst = 0;
  for (size_t k = from; k < from + 2400; ++k) {
    const double expected = 0.5 * std::sin(2 * M_PI * 1000.0 * double(k) / 48000.0);
    worst = std::max(worst, std::abs(Left(k) - expected));
    EXPECT_EQ(frames_[2 * k], frames_[2 * k + 1]);
  }
  EXPECT_LT(worst, 0.01);
}

TEST_P(AudioMixConversionTest, AStereoDevicesChannelsArriveLeftAndRight) {
  Start();
  platform::SetPcmConversion(GetParam());
  SineDevice sine(1000, 2);
  platform::AttachAudioDevice(&sine);
  const MachineTicks attached = platform::Now();
  Pass(300);
  platform::MixDevicePcm(platform::Now());
  platform::DetachAudioDevice(&sine);
  const size_t from = static_cast<size_t>(attached * 48000 / platform::PitClockHz) + 9600;
  ASSERT_GT(frames_.size() / 2, from + 2400);
  double worst = 0;
  for (size_t k = from; k < from + 2400; ++k) {
    const double expected = 0.5 * std::sin(2 * M_PI * 1000.0 * double(k) / 48000.0);
    worst = std::max({worst, std::abs(Left(k) - expected), std::abs(Right(k) + expected / 2)});
  }
  EXPECT_LT(worst, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Conversions, AudioMixConversionTest,
                         ::testing::Values(platform::PcmConversion::BandLimited,
                                           platform::PcmConversion::Area));

// Once a device has gone and its resampler's tail is mixed out, no frame
// keeps anything of it: the mix buffers are reused from one mix to the
// next, and frames no stream reaches are silence.
TEST_P(AudioMixConversionTest, FramesAfterADevicesTailAreSilence) {
  Start();
  platform::SetPcmConversion(GetParam());
  SineDevice sine(1000);
  platform::AttachAudioDevice(&sine);
  Pass(300);
  platform::MixDevicePcm(platform::Now());
  platform::DetachAudioDevice(&sine);
  const size_t gone = frames_.size() / 2;
  for (int step = 0; step < 75; ++step) {  // the mix's 4 ms steps
    Pass(4);
    platform::MixDevicePcm(platform::Now());
  }
  ASSERT_GT(frames_.size() / 2, gone + 12000);
  double energy = 0;
  for (size_t k = gone - 4800; k < gone; ++k) energy += Left(k) * Left(k);
  EXPECT_GT(energy / 4800, 0.1) << "the sine sounded";
  // The tail is at most the filter's content (some 40 ms).
  for (size_t k = gone + 4800; k < frames_.size() / 2; ++k) {
    ASSERT_EQ(frames_[2 * k], 0) << k;
    ASSERT_EQ(frames_[2 * k + 1], 0) << k;
  }
}

// A device that has held its level for a second sleeps; on waking, its
// new resampler is primed with the held level and its output goes on where
// pending ends, so the sine that wakes it comes out at its own moments.
TEST_P(AudioMixConversionTest, AWokenDeviceGoesOnOnTheMachinesTimeLine) {
  Start();
  platform::SetPcmConversion(GetParam());
  const MachineTicks start = platform::Now() + platform::MillisecondsToTicks(1500);
  HeldThenSineDevice device(start);
  platform::AttachAudioDevice(&device);
  for (int step = 0; step < 450; ++step) {  // the mix's 4 ms steps, 1.8 s
    Pass(4);
    platform::MixDevicePcm(platform::Now());
  }
  platform::DetachAudioDevice(&device);
  // From 100 ms after the start (the DC blocker has taken out the held
  // level long before), host frame k is the sine at its moment.
  const size_t from = static_cast<size_t>(start * 48000 / platform::PitClockHz) + 4800;
  ASSERT_GT(frames_.size() / 2, from + 4800);
  double worst = 0;
  for (size_t k = from; k < from + 4800; ++k) {
    const double t = double(k) / 48000.0 - double(start) / platform::PitClockHz;
    worst = std::max(worst, std::abs(Left(k) - 0.25 * std::sin(2 * M_PI * 1000.0 * t)));
  }
  EXPECT_LT(worst, 0.01);
}

// The DC blocker after a step: once the resampler's output has settled on
// the held level, each frame is the one before times the pole (about 5 Hz
// at 48 kHz), across the mix's 4 ms steps and in both channels.
TEST_P(AudioMixConversionTest, AHeldStepDecaysByThePoleInEveryFrame) {
  for (int channels : {1, 2}) {
    frames_.clear();
    Start();
    platform::SetPcmConversion(GetParam());
    const MachineTicks step = platform::Now() + platform::MillisecondsToTicks(50);
    StepDevice device(channels, step);
    platform::AttachAudioDevice(&device);
    for (int n = 0; n < 100; ++n) {
      Pass(4);
      platform::MixDevicePcm(platform::Now());
    }
    platform::DetachAudioDevice(&device);
    const size_t from = static_cast<size_t>(step * 48000 / platform::PitClockHz) + 240;
    ASSERT_GT(frames_.size() / 2, from + 9600);
    for (int c = 0; c < 2; ++c) {
      auto sample = [&](size_t k) { return double(frames_[2 * k + c]); };
      // 5 ms after the step, the level has decayed by the pole 240 times.
      const double held = channels == 2 && c == 1 ? -0.25 : 0.5;
      ASSERT_NEAR(sample(from) / 32767, held * std::pow(0.99935, 240), 0.01)
          << channels << " channels, channel " << c;
      for (size_t k = from; k < from + 9600; ++k) {
        // Within the 16-bit rounding of the first and of this frame.
        ASSERT_NEAR(sample(k), sample(from) * std::pow(0.99935, double(k - from)), 1.0)
            << "frame " << k - from << ", " << channels << " channels, channel " << c;
      }
    }
    TearDown();
  }
}

// The card's DAC through the area conversion: the card gives host frames
// itself, each its level averaged over the frame's span, so a change's
// moment within a frame is kept to the clock.
TEST_F(AudioMixTest, TheCardsLevelChangesKeepTheirMomentInTheAreaConversion) {
  platform::MachineSettings settings = core_test::VirtualSettings();
  settings.sb_base = 0x220;
  settings.sb_dsp_version = 0x405;  // the speaker always on
  Start(settings);
  platform::SetPcmConversion(platform::PcmConversion::Area);
  std::vector<platform::SbDacLevel> levels;
  platform::SetSoundBlasterListener([&](const platform::SbDacLevel& l) { levels.push_back(l); });
  platform::Out8(0x226, 1);
  platform::Out8(0x226, 0);
  while (platform::In8(0x22A) != 0xAA) {
  }
  levels.clear();  // the reset's 80h
  // Direct output (10h) of each byte, 7 ms apart: the least step, where
  // the card's sound begins, then steps of +-0.5.
  for (const uint8_t byte : {0x81, 0xC0, 0x40, 0xC0}) {
    Pass(7);
    while (platform::In8(0x22C) & 0x80) {
    }
    platform::Out8(0x22C, 0x10);
    while (platform::In8(0x22C) & 0x80) {
    }
    platform::Out8(0x22C, byte);
  }
  Pass(20);
  platform::MixDevicePcm(platform::Now());
  platform::SetSoundBlasterListener(nullptr);
  ASSERT_EQ(levels.size(), 4u);
  levels.erase(levels.begin());
  // The mix's high-pass is y[n] = x[n] - x[n-1] + 0.99935 y[n-1], so each
  // frame's step of the card's level reads back as y[n] - 0.99935 y[n-1].
  auto step = [&](size_t k) { return Left(k) - 0.99935 * Left(k - 1); };
  double before = 1.0 / 128;
  for (const auto& level : levels) {
    const double at = double(level.time) * platform::HostPcmRate / platform::PitClockHz;
    const auto k = static_cast<size_t>(at);
    ASSERT_LT(k + 2, frames_.size() / 2);
    const double after = (int(level.left) - 128) / 128.0;
    // The frame the change falls in takes the share of its span after the
    // change, the next frame the rest.
    EXPECT_NEAR(step(k - 1), 0.0, 1e-3) << level.time;
    EXPECT_NEAR(step(k), (after - before) * (double(k + 1) - at), 1e-3) << level.time;
    EXPECT_NEAR(step(k + 1), (after - before) * (at - double(k)), 1e-3) << level.time;
    EXPECT_NEAR(step(k + 2), 0.0, 1e-3) << level.time;
    EXPECT_EQ(frames_[2 * k], frames_[2 * k + 1]);
    before = after;
  }
}

// Writes a 500 Hz square wave of bytes lo/hi to `port` for `ms`, and with
// `other` set the least step 80h/81h to that port at the same moments.
void SquareWave(uint16_t port, uint8_t lo, uint8_t hi, uint32_t ms, uint16_t other = 0) {
  const MachineTicks half = platform::PitClockHz / 1000;
  const MachineTicks end = platform::Now() + platform::MillisecondsToTicks(ms);
  bool high = false;
  while (platform::Now() < end) {
    platform::Out8(port, high ? hi : lo);
    if (other) platform::Out8(other, high ? 0x81 : 0x80);
    high = !high;
    platform::WaitUntil(platform::Now() + half);
  }
}

TEST_F(AudioMixTest, OnePrinterDacIsCentredAndReadsBack) {
  Start();
  SquareWave(0x378, 0x40, 0xC0, 200);
  EXPECT_EQ(platform::In8(0x378), 0x40);
  platform::StopMachine();  // flushes the mix
  ASSERT_GT(frames_.size(), 2u * 9000);
  // A square wave of +-0.5 (the DC blocker lets a 500 Hz square through).
  double energy = 0;
  for (size_t k = 4800; k < 9600; ++k) {
    energy += Left(k) * Left(k);
    ASSERT_EQ(frames_[2 * k], frames_[2 * k + 1]) << k;
  }
  EXPECT_NEAR(std::sqrt(energy / 4800), 0.5, 0.02);
}

// The band-limited mix takes a DAC's writes at their own moments (frames
// from the timed levels, not from frames of the DAC's own rate): a step's
// half-way point falls on the write's moment, for moments anywhere within a
// host frame.
TEST_F(AudioMixTest, ADacsStepIsHalfWayAtTheMomentOfItsWrite) {
  Start();
  platform::Out8(0x378, 0x80);  // the stream starts at rest
  std::vector<MachineTicks> moments;
  for (MachineTicks offset : {0, 7, 13, 19}) {  // of the 24.9 clocks of a host frame
    const MachineTicks at =
        (platform::Now() / platform::PitClockHz + 1) * platform::PitClockHz + offset;
    platform::WaitUntil(at);
    platform::Out8(0x378, moments.size() % 2 == 0 ? 0xC0 : 0x80);
    moments.push_back(platform::Now());
  }
  Pass(200);
  platform::StopMachine();  // flushes the mix
  for (size_t i = 0; i < moments.size(); ++i) {
    const double exact = double(moments[i]) * platform::HostPcmRate / platform::PitClockHz;
    const auto k = static_cast<size_t>(exact);
    ASSERT_LT(k + 50, frames_.size() / 2);
    // Either side of the step (a 5 Hz high-pass hardly moves in 1 ms).
    const double before = Left(k - 48), after = Left(k + 48);
    ASSERT_NEAR(std::abs(after - before), 0.5, 0.02) << i;
    const double half = (before + after) / 2;
    size_t j = k - 2;
    while (j < k + 2 && (Left(j + 1) - half) * (after - before) < 0) ++j;
    const double crossing = double(j) + (half - Left(j)) / (Left(j + 1) - Left(j));
    // Within 2 us: frames of a mean over their span, taken as standing
    // for their start, would put it a quarter of a host frame early.
    EXPECT_NEAR(crossing, exact, 0.1) << "step " << i << " at clock " << moments[i];
  }
}

TEST_F(AudioMixTest, TwoDacsSoundingTogetherArePlacedLeftAndRight) {
  platform::MachineSettings settings = core_test::VirtualSettings();
  settings.lpt_right = 0x278;
  Start(settings);
  // 378h plays a 500 Hz square; 278h steps by the least bit, which makes
  // it sounding for the pairing and adds next to no sound. Both DACs start
  // at rest (00h after power-on) and settle first.
  platform::Out8(0x378, 0x80);
  platform::Out8(0x278, 0x80);
  Pass(1500);
  SquareWave(0x378, 0x40, 0xC0, 200, 0x278);
  platform::StopMachine();
  std::vector<double> left;
  double right_energy = 0;
  for (size_t k = 72000 + 4800; k < 72000 + 9000; ++k) {
    right_energy += Right(k) * Right(k);
    left.push_back(Left(k));
  }
  EXPECT_LT(right_energy / 4200, 1e-4) << "the square is on the left only";
  double left_energy = 0;
  for (double v : left) left_energy += v * v;
  EXPECT_GT(left_energy / 4200, 0.1);
}

TEST_F(AudioMixTest, TheCaptureIsA48KhzStereoWavOfTheWholeRun) {
  const auto path = std::filesystem::temp_directory_path() / "vz_audio_mix_test.wav";
  platform::MachineSettings settings = core_test::VirtualSettings();
  settings.wav_capture = path.string();
  Start(settings);
  SquareWave(0x378, 0x40, 0xC0, 500);
  platform::StopMachine();
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  ASSERT_GE(bytes.size(), 44u);
  auto u32 = [&](size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(bytes[22], 2);   // channels
  EXPECT_EQ(bytes[34], 16);  // bits
  EXPECT_EQ(u32(40), bytes.size() - 44);
  ASSERT_EQ(u32(40) / 4, frames_.size() / 2) << "the capture holds what the listeners got";
  for (size_t i = 0; i < frames_.size(); ++i) {
    const auto sample = static_cast<int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
    ASSERT_EQ(sample, frames_[i]) << "sample " << i;
  }
  EXPECT_NEAR(double(u32(40) / 4), 24000.0, 200.0);  // 0.5 s
}

}  // namespace
