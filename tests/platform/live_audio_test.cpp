// The live host audio device, through SDL's disk driver (which plays into a
// file at the pace of a real sound card): it opens at the first sound, plays
// the mix in real time, and stays closed for a silent program or with
// VZ_AUDIO off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/devices/audio_device.h"
#include "platform/host/audio_status.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/platform/core_machine.h"

namespace {

namespace fs = std::filesystem;
using platform::MachineTicks;

// A 1 kHz sine at half scale from its attach on.
class SineDevice : public platform::AudioDevice {
 public:
  uint32_t TicksPerFrame() const override { return 24; }
  std::optional<MachineTicks> LastChange() const override { return 0; }
  void Render(uint64_t first, uint64_t end, std::vector<float>& out) override {
    for (uint64_t n = first; n < end; ++n) {
      out.push_back(static_cast<float>(
          0.5 * std::sin(2 * M_PI * 1000.0 * double(n * 24) / platform::PitClockHz)));
    }
  }
};

class LiveAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = fs::temp_directory_path() / ("vz-live-audio-" + std::to_string(::getpid()) + ".raw");
    fs::remove(file_);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override {
    platform::StopMachine();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove(file_);
  }
  void Start(bool host_audio) {
    platform::MachineSettings s = core_test::VirtualSettings();
    s.clock = platform::ClockMode::RealTime;
    s.host_audio = host_audio;
    fixtures::StartHeadless(s);
  }
  static void Pass(uint32_t ms) {
    platform::WaitUntil(platform::Now() + platform::MillisecondsToTicks(ms));
  }
  std::vector<int16_t> Played() const {
    std::ifstream in(file_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  core_test::CleanEnvironment env_;
  fs::path file_;
};

TEST_F(LiveAudioTest, TheMixPlaysInRealTime) {
  Start(true);
  SineDevice sine;
  platform::AttachAudioDevice(&sine);
  // Underruns depend on the load of the machine running the tests; the
  // benchmarks count them over a long play.
  Pass(1500);
  platform::DetachAudioDevice(&sine);
  platform::StopMachine();

  const std::vector<int16_t> played = Played();
  // Real time: about as many frames as seconds passed, never far more.
  const size_t frames = played.size() / 2;
  EXPECT_GT(frames, 48000u);
  EXPECT_LT(frames, 48000u * 2);
  // Once the sound is there, it is the sine: half scale, both channels,
  // zero crossings 0.5 ms apart.
  size_t start = 0;
  while (start < frames && std::abs(played[2 * start]) < 8000) ++start;
  ASSERT_LT(start + 28800, frames);
  int peak = 0, crossings = 0;
  for (size_t k = start + 9600; k < start + 28800; ++k) {
    peak = std::max(peak, std::abs(int{played[2 * k]}));
    EXPECT_EQ(played[2 * k], played[2 * k + 1]);
    if ((played[2 * k] < 0) != (played[2 * k + 2] < 0)) ++crossings;
  }
  EXPECT_NEAR(peak, 16384, 800);
  EXPECT_NEAR(crossings, 800, 40);  // 0.4 s of a 1 kHz sine
}

TEST_F(LiveAudioTest, NoDeviceOpensForASilentProgramOrWithAudioOff) {
  Start(true);
  Pass(200);  // no device has sounded
  platform::StopMachine();
  EXPECT_FALSE(fs::exists(file_));

  Start(false);
  SineDevice sine;
  platform::AttachAudioDevice(&sine);
  Pass(200);
  platform::DetachAudioDevice(&sine);
  platform::StopMachine();
  EXPECT_FALSE(fs::exists(file_));
}

// Without a sound card only the program's own notice is printed: the sound
// libraries' complaints (ALSA's, which named each configuration step it
// failed) do not reach standard error.
struct NoCardCase {
  const char* name;
  const char* driver;    // SDL_AUDIODRIVER
  const char* alsa_pcm;  // AUDIODEV, or null
};

void PrintTo(const NoCardCase& c, std::ostream* os) { *os << c.name; }

class LiveAudioNoCard : public LiveAudioTest, public ::testing::WithParamInterface<NoCardCase> {};

TEST_P(LiveAudioNoCard, OnlyTheOneLineNoticeIsPrinted) {
  const NoCardCase& c = GetParam();
  setenv("SDL_AUDIODRIVER", c.driver, 1);
  if (c.alsa_pcm) setenv("AUDIODEV", c.alsa_pcm, 1);
  ::testing::internal::CaptureStderr();
  Start(true);
  SineDevice sine;
  platform::AttachAudioDevice(&sine);
  Pass(100);
  platform::DetachAudioDevice(&sine);
  platform::StopMachine();
  const std::string err = ::testing::internal::GetCapturedStderr();
  unsetenv("AUDIODEV");
  EXPECT_EQ(err.rfind("vzine: no audio", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("going on silently"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Drivers, LiveAudioNoCard,
                         ::testing::Values(NoCardCase{"NoSuchDriver", "nosuchdriver", nullptr},
                                           NoCardCase{"AlsaWithoutTheDevice", "alsa",
                                                      "/dev/no-such-sound-card"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
