// Golden renders of STM, 669 and OKT through vzplay -o: the effects fixture
// rewritten in each format (what a format cannot say is left out) must give
// the same PCM on every machine. The expected CRC-32 and length of each
// render are in golden/format_renders.txt, regenerated after a change that
// alters the sound on purpose with
//   VZ_UPDATE_GOLDEN=1 build/test_sound --gtest_filter='FormatGolden*'
// (golden_checksums.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "player/writers/mod_convert.h"
#include "tests/sound/fixture_songs.h"
#include "tests/sound/golden_checksums.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";
const GoldenChecksums kGolden(
    "format_renders.txt",
    "# name crc32 bytes: vzplay -o renders of the effects fixture in each format\n"
    "# (see format_golden_test.cpp for how to regenerate)\n");

std::vector<uint8_t> Converted(const std::string& format) {
  const player::ModDescription mod = EffectsSong();
  if (format == "stm") return player::WriteStm(player::StmFromMod(mod).song);
  if (format == "669") return player::Write669(player::Format669FromMod(mod).song);
  return player::WriteOkt(player::OktFromMod(mod).song);
}

class FormatGolden : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists(kVzplay)) GTEST_SKIP() << "vzplay not built: " << kVzplay;
    dir_ = fs::temp_directory_path() / ("format_golden_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_P(FormatGolden, VzplayRenderMatchesTheStoredChecksum) {
  const std::string format = GetParam();
  const fs::path module = dir_ / ("effects." + format);
  const fs::path wav = dir_ / "out.wav";
  ASSERT_TRUE(player::WriteBytesFile(Converted(format), module.string()));
  const std::string command =
      kVzplay + " -o '" + wav.string() + "' --volume 127 '" + module.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(wav, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(file.size(), 44u);
  const std::vector<uint8_t> pcm(file.begin() + 44, file.end());
  // Not silence: the fixture's notes reach the mixer in every format.
  EXPECT_NE(std::count(pcm.begin(), pcm.end(), 0), static_cast<long>(pcm.size()));
  kGolden.Check("effects_" + format, pcm);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatGolden, testing::Values("stm", "669", "okt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string("f") + info.param;
                         });

}  // namespace
}  // namespace fixtures
