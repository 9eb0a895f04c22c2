// Each DMA output is heard on each DSP version it plays on: a fixture module
// rendered by `vzplay --device NAME --sb-dsp V -o` through the emulated card
// follows the mixer's reduction of the frames the output takes (a buffer
// gives all its frames but the last), and the music keeps its pitch: a
// passage takes as long as the mixer's own frames at the card's rate.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "player/writers/mod_writer.h"
#include "player/offline_run.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "sound/mix_reduce.h"
#include "tests/sound/fixture_songs.h"
#include "tests/sound/wav_compare.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";

struct Case {
  const char* device;
  const char* dsp;
  // What the card plays for a request of 22000 Hz on the first song: the
  // rate is chosen before the output's start has detected the card, so the
  // high-speed rates of the later songs are not yet known (21739 Hz).
  uint16_t rate_hz;
  bool stereo;
  sound::StereoMode mode;
};

// The frames of each buffer the output plays, from the song's start, at
// vzplay's level: the whole song model, not the device, decides them.
std::vector<sound::MixFrame> PlayedFrames(const std::vector<uint8_t>& mod, uint16_t rate_hz,
                                          bool drop_last) {
  StartPlayerMachine();
  player::Song song;
  LoadSong(song, mod, "SONG.MOD");
  player::Sequencer().LoopAlways = 1;
  for (auto& level : player::Sequencer().ChannelVolumes) level = 63;
  std::vector<sound::MixFrame> frames;
  EXPECT_TRUE(player::StartSongOffline(song, rate_hz));
  player::RunTicks(3 * 50, [&](const sound::MixBufferHeader& h) {
    const uint16_t n = drop_last && h.FrameCount > 6 ? h.FrameCount - 1 : h.FrameCount;
    frames.insert(frames.end(), h.Data, h.Data + n);
  });
  player::StopSongOffline();
  return frames;
}

// One side of the ideal signal as bytes the card plays.
std::vector<double> Ideal(const std::vector<sound::MixFrame>& frames, const Case& c, bool left) {
  std::vector<double> values;
  sound::StereoState state;
  for (const auto& f : frames) {
    if (!c.stereo) {
      values.push_back(sound::ToOutputByte(sound::MonoReduce(f)));
      continue;
    }
    // The ring holds b then a; the card plays the first byte of a pair on
    // the left.
    const sound::StereoPair p = sound::StereoReduce(f, c.mode, state);
    values.push_back(sound::ToOutputByte(left ? p.b : p.a));
  }
  return HeldAtHostRate(values, c.rate_hz);
}

class DmaAudible : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!fs::exists(kVzplay)) GTEST_SKIP() << "vzplay not built: " << kVzplay;
    dir_ = fs::temp_directory_path() / ("vz_dma_audible_" + std::to_string(::getpid()));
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
    const std::string command = kVzplay + " --device " + c.device + " --sb-dsp " + c.dsp +
                                " --rate 22000 --seconds 3 -o '" + wav.string() + "' '" +
                                (dir_ / "EIGHT.MOD").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return ReadStereoWav(wav);
  }

  fs::path dir_;
  std::vector<uint8_t> mod_;
};

TEST_P(DmaAudible, FollowsItsReductionAtItsPitch) {
  const Case& c = GetParam();
  const StereoWav captured = Render(c);
  const std::vector<sound::MixFrame> played = PlayedFrames(mod_, c.rate_hz, true);
  const std::vector<sound::MixFrame> mixed = PlayedFrames(mod_, c.rate_hz, false);
  const size_t from = static_cast<size_t>(0.2 * CompareHostHz);
  const size_t n = static_cast<size_t>(0.8 * CompareHostHz);
  const size_t span = static_cast<size_t>(1.6 * CompareHostHz);
  for (const bool left : {true, false}) {
    const std::vector<double> got = LowPass8k(left ? captured.left : captured.right);
    const std::vector<double> ideal = LowPass8k(Ideal(played, c, left));
    const Alignment whole = BestAlignment(got, ideal, from, span + n, 4800);
    std::printf("%-18s DSP %s %-5s correlation %.3f\n", c.device, c.dsp, left ? "left" : "right",
                whole.correlation);
    EXPECT_GE(whole.correlation, 0.95) << c.device << " " << c.dsp << (left ? " left" : " right");

    // Pitch: align the start and the end of a 1.6 s passage of the played
    // frames with the capture; the passage as the capture has it, against
    // what the mixer made for it (the output leaves one frame a buffer).
    // The end is looked for within 1 % of the passage from where the start
    // lies, so that a repeating bar cannot stand in for it.
    const Alignment start = BestAlignment(got, ideal, from, n, 4800);
    const size_t slack = span / 100;
    const Alignment end = BestAlignment(got, ideal, from + span, n, start.lag + slack,
                                        start.lag > slack ? start.lag - slack : 0);
    const double played_share = double(played.size()) / double(mixed.size());
    const double length_ratio =
        (double(span) + double(end.lag) - double(start.lag)) / double(span) * played_share;
    std::printf("%-18s DSP %s %-5s passage length %.4f of the mixer's\n", c.device, c.dsp,
                left ? "left" : "right", length_ratio);
    EXPECT_NEAR(length_ratio, 1.0, 0.005) << c.device << " " << c.dsp;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, DmaAudible,
    ::testing::Values(Case{"DMA-SB-Mono", "1.05", 21739, false, sound::StereoMode::Plain},
                      Case{"DMA-SB-Mono", "2.01", 21739, false, sound::StereoMode::Plain},
                      Case{"DMA-SB-Mono", "3.02", 21739, false, sound::StereoMode::Plain},
                      Case{"DMA-SB-Mono", "4.05", 21739, false, sound::StereoMode::Plain},
                      Case{"DMA-SB-Stereo", "3.02", 21739, true, sound::StereoMode::Plain},
                      Case{"DMA-SB-Stereo", "4.05", 21739, true, sound::StereoMode::Plain},
                      Case{"Mix-DMA-SB-Stereo", "3.02", 21739, true, sound::StereoMode::Mix},
                      Case{"Mix-DMA-SB-Stereo", "4.05", 21739, true, sound::StereoMode::Mix},
                      Case{"Mix2-DMA-SB-Stereo", "3.02", 21739, true, sound::StereoMode::Mix2},
                      Case{"Mix2-DMA-SB-Stereo", "4.05", 21739, true, sound::StereoMode::Mix2}),
    [](const auto& info) {
      std::string name = std::string(info.param.device) + "_" + info.param.dsp;
      for (char& ch : name) {
        if (ch == '-' || ch == '.') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace fixtures
