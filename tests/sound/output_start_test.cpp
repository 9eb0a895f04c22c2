// The outputs through `vzplay --device NAME -o`: where each puts the
// mixer's groups, and how each starts. Each of the fourteen outputs starts
// without a thump: through `vzplay
// --device NAME -o`, a song that begins with an empty row and then holds one
// steady square peaks no higher in its first 50 ms than it does later, in
// both of the mix's conversions. (A device stepping from its rest, a DAC's 00h or the
// speaker switched off, to the level its sound begins at once reached twice
// to four times the song's peak.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "player/song.h"
#include "player/writers/mod_writer.h"
#include "tests/sound/wav_compare.h"
#include "tests/support/square_song.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";

// An empty row (120 ms), then a square of about 261 Hz on channels 1 and 2
// (one in each stereo group: a stereo output with one DAC plays the second
// group alone) for the rest of the pattern, looping: the song itself is
// silent at first.
std::vector<uint8_t> SteadySong() {
  player::ModDescription mod = SquareSheet("steady", 90);
  mod.patterns[0].At(1, 0) = {1, 428, 0, 0};
  mod.patterns[0].At(1, 1) = {1, 428, 0, 0};
  return player::WriteMod(mod);
}

struct Peaks {
  double first = 0;  // over the first 50 ms, either channel
  double later = 0;  // over the rest
};

Peaks PeaksOf(const StereoWav& wav) {
  Peaks p;
  const size_t split = static_cast<size_t>(0.05 * CompareHostHz);
  for (size_t k = 0; k < wav.left.size(); ++k) {
    const double v = std::max(std::abs(wav.left[k]), std::abs(wav.right[k]));
    (k < split ? p.first : p.later) = std::max(k < split ? p.first : p.later, v);
  }
  return p;
}

struct OutputCase {
  const char* device;
  const char* resample;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.device << " " << c.resample; }

class OutputTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kVzplay)) GTEST_SKIP() << "vzplay not built: " << kVzplay;
    dir_ = fs::temp_directory_path() / ("vz_outputs_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

class OutputStart : public OutputTest, public testing::WithParamInterface<OutputCase> {};

TEST_P(OutputStart, TheFirst50MsPeakNoHigherThanTheSongDoesLater) {
  ASSERT_TRUE(player::WriteBytesFile(SteadySong(), (dir_ / "STEADY.MOD").string()));
  const OutputCase& c = GetParam();
  const fs::path wav = dir_ / "out.wav";
  const std::string command = kVzplay + " --device " + c.device + " --resample " + c.resample +
                              " --seconds 1 -q -o '" + wav.string() + "' '" +
                              (dir_ / "STEADY.MOD").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  const Peaks p = PeaksOf(ReadStereoWav(wav));
  EXPECT_GT(p.later, 0.05) << "the square is heard";
  EXPECT_LE(p.first, p.later) << "first 50 ms " << p.first << ", later " << p.later;
}

const char* const kOutputs[] = {"Speaker",
                                "AdLib",
                                "DAC-SB",
                                "Mix-DAC-SB",
                                "Mix2-DAC-SB",
                                "DAC-Mono",
                                "DAC-Stereo",
                                "Mix-DAC-Stereo",
                                "Mix2-DAC-Stereo",
                                "SBlaster-Mono",
                                "DMA-SB-Mono",
                                "DMA-SB-Stereo",
                                "Mix-DMA-SB-Stereo",
                                "Mix2-DMA-SB-Stereo"};

std::vector<OutputCase> AllCases() {
  std::vector<OutputCase> cases;
  for (const char* d : kOutputs) {
    for (const char* r : {"hq", "area"}) cases.push_back({d, r});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputStart, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<OutputCase>& info) {
                           std::string name =
                               std::string(info.param.device) + "_" + info.param.resample;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Which side group A (channels 1, 4, 5, 8, ...) is heard on: the left for
// the mixer's own render and the DAC outputs (A to the left port, or the
// printer-port DAC beside the card), the right for the DMA stereo outputs
// (the ring holds B then A, and the card plays the first byte left).
std::vector<uint8_t> LoudAQuietB() {
  player::ModDescription mod = SquareSheet("sides", 90);
  mod.patterns[0].At(0, 0) = {1, 428, 0xC, 64};  // group A, full
  mod.patterns[0].At(0, 1) = {1, 214, 0xC, 16};  // group B, a quarter
  return player::WriteMod(mod);
}

struct SideCase {
  const char* name;
  const char* options;  // empty: the mixer's own render
  bool a_left;
};

class OutputSides : public OutputTest {};

TEST_F(OutputSides, GroupAIsOnTheSideEachOutputDefines) {
  ASSERT_TRUE(player::WriteBytesFile(LoudAQuietB(), (dir_ / "SIDES.MOD").string()));
  const SideCase cases[] = {
      {"mixer render", "", true},
      {"DAC-Stereo, two DACs", "--device DAC-Stereo --lpt-right 278", true},
      {"DAC-SB", "--device DAC-SB --sb-dsp 3.02", true},
      {"DMA-SB-Stereo, SB Pro", "--device DMA-SB-Stereo --sb-dsp 3.02", false},
      {"DMA-SB-Stereo, 4.xx", "--device DMA-SB-Stereo --sb-dsp 4.05", false},
      {"Mix2-DMA-SB-Stereo", "--device Mix2-DMA-SB-Stereo --sb-dsp 4.05", false},
  };
  for (const SideCase& c : cases) {
    const fs::path wav = dir_ / "sides.wav";
    const std::string command = kVzplay + " " + c.options + " --seconds 1 -q -o '" + wav.string() +
                                "' '" + (dir_ / "SIDES.MOD").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const StereoWav w = ReadStereoWav(wav);
    double left = 0, right = 0;
    for (size_t k = w.left.size() / 2; k < w.left.size(); ++k) {
      left += w.left[k] * w.left[k];
      right += w.right[k] * w.right[k];
    }
    ASSERT_GT(left + right, 1.0) << c.name << ": the song is heard";
    EXPECT_EQ(left > 2 * right, c.a_left) << c.name << ": left " << left << ", right " << right;
    EXPECT_EQ(right > 2 * left, !c.a_left) << c.name << ": left " << left << ", right " << right;
  }
}

}  // namespace
}  // namespace fixtures
