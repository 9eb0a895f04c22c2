// The AdLib output is as loud as the DAC outputs: over the whole of each demo
// song, its RMS through `vzplay --device AdLib -o` is within 3 dB of
// DAC-Mono's (the FM carrier's level alone once played 17 to 18 dB below).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/sound/wav_compare.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";
const fs::path kDemo = fs::path(VZ_BINARY_DIR) / "demo-issue";

double Rms(const StereoWav& wav) {
  double sum = 0;
  for (size_t k = 0; k < wav.left.size(); ++k) {
    sum += wav.left[k] * wav.left[k] + wav.right[k] * wav.right[k];
  }
  return std::sqrt(sum / double(2 * wav.left.size()));
}

class OutputLoudness : public testing::TestWithParam<const char*> {
 protected:
  double RenderRms(const std::string& device) {
    const fs::path wav = fs::temp_directory_path() /
                         ("vz_loudness_" + std::to_string(::getpid()) + "_" + device + ".wav");
    const std::string command = kVzplay + " --device " + device + " -q -o '" + wav.string() +
                                "' '" + (kDemo / GetParam()).string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const double rms = Rms(ReadStereoWav(wav));
    fs::remove(wav);
    return rms;
  }
};

TEST_P(OutputLoudness, TheAdlibsRmsIsWithin3DbOfDacMonos) {
  if (!fs::exists(kVzplay) || !fs::exists(kDemo / GetParam())) {
    GTEST_SKIP() << "vzplay or the demo issue is not built";
  }
  const double dac = RenderRms("DAC-Mono"), adlib = RenderRms("AdLib");
  ASSERT_GT(dac, 0.01) << "the song is heard";
  const double db = 20 * std::log10(adlib / dac);
  EXPECT_LT(std::abs(db), 3.0) << "AdLib against DAC-Mono: " << db << " dB";
}

INSTANTIATE_TEST_SUITE_P(DemoSongs, OutputLoudness, testing::Values("TEMA1.MOD", "TEMA2.MOD"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
}  // namespace fixtures
