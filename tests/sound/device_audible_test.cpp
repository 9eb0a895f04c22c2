// Each timer-driven output is heard: a fixture module rendered by
// `vzplay --device NAME -o` through the emulated hardware follows the
// mixer's own reduction of the same frames for that device, once resampled
// to the host rate and aligned.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "player/offline_run.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "sound/mix_reduce.h"
#include "sound/out_speaker.h"
#include "sound/timer.h"
#include "tests/sound/fixture_songs.h"
#include "tests/sound/wav_compare.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";
constexpr uint16_t RequestHz = 22000;
constexpr double Seconds = 3.0;

// The device's ideal signal, one value per frame it played.
using FrameModel = std::function<double(const sound::MixFrame&)>;

// The frames the device path plays: the sequencer at the rate the timer
// really gives, at vzplay's level, from the song's start.
std::vector<sound::MixFrame> MixedFrames(const std::vector<uint8_t>& mod, uint16_t rate_hz) {
  StartPlayerMachine();
  player::Song song;
  LoadSong(song, mod, "SONG.MOD");
  player::Sequencer().LoopAlways = 1;
  for (auto& level : player::Sequencer().ChannelVolumes) level = 63;
  std::vector<sound::MixFrame> frames;
  EXPECT_TRUE(player::StartSongOffline(song, rate_hz));
  player::RunTicks(static_cast<uint32_t>(Seconds * 50), [&](const sound::MixBufferHeader& h) {
    frames.insert(frames.end(), h.Data, h.Data + h.FrameCount);
  });
  player::StopSongOffline();
  return frames;
}

// The ideal signal held between frames, seen at the host rate.
std::vector<double> AtHostRate(const std::vector<sound::MixFrame>& frames, uint16_t rate_hz,
                               const FrameModel& model) {
  std::vector<double> values;
  for (const auto& f : frames) values.push_back(model(f));
  return HeldAtHostRate(values, rate_hz);
}

// The best correlation of the captured channel with the ideal signal over
// lags of up to 100 ms (the song starts after the machine's own start), from
// 0.2 s in (past the DC blocker's settling) for 2 s.
double BestCorrelation(const std::vector<double>& captured_raw,
                       const std::vector<double>& ideal_raw) {
  const size_t from = static_cast<size_t>(0.2 * CompareHostHz);
  const size_t n = static_cast<size_t>(2.0 * CompareHostHz);
  return BestAlignment(LowPass8k(captured_raw), LowPass8k(ideal_raw), from, n, 4799).correlation;
}

uint8_t MonoByte(const sound::MixFrame& f) { return sound::ToOutputByte(sound::MonoReduce(f)); }

struct Channel {
  bool right;  // which channel of the capture
  FrameModel model;
};

struct Case {
  const char* device;
  const char* machine;  // extra vzplay options
  std::vector<Channel> channels;
  double at_least;
};

class DeviceAudible : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kVzplay)) GTEST_SKIP() << "vzplay not built: " << kVzplay;
    dir_ = fs::temp_directory_path() / ("vz_audible_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    mod_ = player::WriteMod(EightChannelSong());
    ASSERT_TRUE(player::WriteBytesFile(mod_, (dir_ / "EIGHT.MOD").string()));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  StereoWav Render(const Case& c) {
    const fs::path wav = dir_ / "out.wav";
    const std::string command = kVzplay + " --device " + c.device + " " + c.machine +
                                " --seconds 3 -o '" + wav.string() + "' '" +
                                (dir_ / "EIGHT.MOD").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return ReadStereoWav(wav);
  }

  fs::path dir_;
  std::vector<uint8_t> mod_;
};

// A stereo byte of the device's reduction, one side; each model keeps its
// own mid value as each handler does.
FrameModel StereoByte(sound::StereoMode mode, bool b_side) {
  auto state = std::make_shared<sound::StereoState>();
  return [mode, b_side, state](const sound::MixFrame& f) {
    const sound::StereoPair p = sound::StereoReduce(f, mode, *state);
    return double(sound::ToOutputByte(b_side ? p.b : p.a));
  };
}

TEST_F(DeviceAudible, AnUnknownDeviceListsTheFourteenAndExitsTwo) {
  const fs::path out = dir_ / "listing.txt";
  const std::string command = kVzplay + " --device AdLib2 -o '" + (dir_ / "x.wav").string() +
                              "' '" + (dir_ / "EIGHT.MOD").string() + "' 2>'" + out.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("no output is called 'AdLib2'"), std::string::npos) << text;
  for (const char* name : {"AdLib", "DAC-SB", "Mix-DAC-SB", "Mix2-DAC-SB", "DAC-Mono", "DAC-Stereo",
                           "Mix-DAC-Stereo", "Mix2-DAC-Stereo", "SBlaster-Mono", "DMA-SB-Mono",
                           "DMA-SB-Stereo", "Mix-DMA-SB-Stereo", "Mix2-DMA-SB-Stereo", "Speaker"}) {
    EXPECT_NE(text.find(std::string("  ") + name + "\n"), std::string::npos) << name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "x.wav"));
}

std::vector<Case> Cases() {
  const uint16_t rate = sound::ActualTimerRate(RequestHz);  // 22095 Hz
  const uint16_t divisor = static_cast<uint16_t>(sound::TimerClockHz / rate);
  const FrameModel mono = [](const sound::MixFrame& f) { return double(MonoByte(f)); };
  // The speaker: high for what is left of the period after the low pulse.
  const FrameModel speaker_duty = [divisor](const sound::MixFrame& f) {
    const uint16_t p =
        static_cast<uint16_t>((sound::SpeakerCurve[MonoByte(f)] - 1) * (divisor >> 1));
    return 1.0 - double(p / 57 + 1) / divisor;
  };
  // The AdLib: the carrier's strength, level x 0.75 dB below full.
  const FrameModel adlib_level = [](const sound::MixFrame& f) {
    return std::pow(10.0, -(MonoByte(f) >> 3) * 0.75 / 20.0);
  };
  using sound::StereoMode;
  return {
      {"DAC-Mono", "", {{false, mono}, {true, mono}}, 0.95},
      // One DAC for both bytes: it holds b all but an instant of each frame.
      {"DAC-Stereo", "", {{false, StereoByte(StereoMode::Plain, true)}}, 0.95},
      {"DAC-Stereo",
       "--lpt-right 278",
       {{false, StereoByte(StereoMode::Plain, false)}, {true, StereoByte(StereoMode::Plain, true)}},
       0.95},
      {"Mix-DAC-Stereo",
       "--lpt-right 278",
       {{false, StereoByte(StereoMode::Mix, false)}, {true, StereoByte(StereoMode::Mix, true)}},
       0.95},
      {"Mix2-DAC-Stereo",
       "--lpt-right 278",
       {{false, StereoByte(StereoMode::Mix2, false)}, {true, StereoByte(StereoMode::Mix2, true)}},
       0.95},
      {"SBlaster-Mono", "", {{false, mono}, {true, mono}}, 0.95},
      // Group A from the printer port on the left, B from the DSP on the right.
      {"DAC-SB",
       "",
       {{false, StereoByte(StereoMode::Plain, false)}, {true, StereoByte(StereoMode::Plain, true)}},
       0.95},
      {"Mix-DAC-SB",
       "",
       {{false, StereoByte(StereoMode::Mix, false)}, {true, StereoByte(StereoMode::Mix, true)}},
       0.95},
      {"Mix2-DAC-SB",
       "",
       {{false, StereoByte(StereoMode::Mix2, false)}, {true, StereoByte(StereoMode::Mix2, true)}},
       0.95},
      {"Speaker", "", {{false, speaker_duty}}, 0.8},
      {"AdLib", "", {{false, adlib_level}}, 0.8},
  };
}

class EachOutput : public DeviceAudible, public testing::WithParamInterface<size_t> {};

TEST_P(EachOutput, FollowsItsReduction) {
  const uint16_t rate = sound::ActualTimerRate(RequestHz);
  const Case c = Cases()[GetParam()];
  const std::vector<sound::MixFrame> frames = MixedFrames(mod_, rate);
  ASSERT_GT(frames.size(), size_t{rate} * 2);
  const StereoWav captured = Render(c);
  for (const Channel& ch : c.channels) {
    const double r = BestCorrelation(ch.right ? captured.right : captured.left,
                                     AtHostRate(frames, rate, ch.model));
    std::printf("%-16s %-16s %-5s correlation %.3f\n", c.device, c.machine,
                ch.right ? "right" : "left", r);
    EXPECT_GE(r, c.at_least) << c.device << " " << c.machine << (ch.right ? " right" : " left");
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, EachOutput, testing::Range(size_t{0}, Cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           const Case c = Cases()[info.param];
                           std::string name = c.device;
                           if (*c.machine) name += "_SecondDac";
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace fixtures
