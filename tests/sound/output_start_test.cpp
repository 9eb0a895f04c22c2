// Each of the fourteen outputs starts without a thump: through `vzplay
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

#include "player/writers/mod_writer.h"
#include "player/song.h"
#include "tests/sound/wav_compare.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";

// An empty row (120 ms), then a square of about 261 Hz on channels 1 and 2
// (one in each stereo group: a stereo output with one DAC plays the second
// group alone) for the rest of the pattern, looping: the song itself is
// silent at first.
std::vector<uint8_t> SteadySong() {
  player::ModDescription mod;
  mod.title = "steady";
  mod.orders = {0};
  mod.restart = 0;
  mod.patterns.emplace_back(4);
  player::ModSample square;
  square.name = "square";
  for (int i = 0; i < 32; ++i) square.data.push_back(static_cast<int8_t>(i < 16 ? 90 : -90));
  square.loop_length = 32;
  mod.samples.push_back(square);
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

class OutputStart : public testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override {
    if (!fs::exists(kVzplay)) GTEST_SKIP() << "vzplay not built: " << kVzplay;
    dir_ = fs::temp_directory_path() / ("vz_output_start_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ASSERT_TRUE(player::WriteBytesFile(SteadySong(), (dir_ / "STEADY.MOD").string()));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_P(OutputStart, TheFirst50MsPeakNoHigherThanTheSongDoesLater) {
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

}  // namespace
}  // namespace fixtures
