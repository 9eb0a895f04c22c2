// Golden renders of STM, 669 and OKT through vzplay -o: the effects fixture
// rewritten in each format (what a format cannot say is left out) must give
// the same PCM on every machine. The expected CRC-32 and length of each
// render are in golden/format_renders.txt; a change that alters the sound on
// purpose regenerates them with
//   VZ_UPDATE_GOLDEN=1 build/test_sound --gtest_filter='FormatGolden*'
// and the new file is reviewed with the change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "player/formats/mod_convert.h"
#include "tests/sound/fixture_songs.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

const std::string kVzplay = std::string(VZ_BINARY_DIR) + "/vzplay";
const std::string kGoldenPath =
    std::string(VZ_SOURCE_DIR) + "/tests/sound/golden/format_renders.txt";

struct Golden {
  uint32_t crc = 0;
  size_t bytes = 0;
};

std::map<std::string, Golden> ReadGolden() {
  std::map<std::string, Golden> golden;
  std::ifstream in(kGoldenPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, crc;
    Golden g;
    if (fields >> name >> crc >> g.bytes) {
      g.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
      golden[name] = g;
    }
  }
  return golden;
}

void WriteGolden(const std::map<std::string, Golden>& golden) {
  std::ofstream out(kGoldenPath);
  out << "# name crc32 bytes: vzplay -o renders of the effects fixture in each format\n"
         "# (see format_golden_test.cpp for how to regenerate)\n";
  for (const auto& [name, g] : golden) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", g.crc);
    out << name << ' ' << crc << ' ' << g.bytes << '\n';
  }
}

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
  const Golden got{Crc32(pcm), pcm.size()};
  // Not silence: the fixture's notes reach the mixer in every format.
  EXPECT_NE(std::count(pcm.begin(), pcm.end(), 0), static_cast<long>(pcm.size()));

  std::map<std::string, Golden> golden = ReadGolden();
  const std::string name = "effects_" + format;
  if (std::getenv("VZ_UPDATE_GOLDEN") != nullptr) {
    golden[name] = got;
    WriteGolden(golden);
    GTEST_SKIP() << "golden checksum of " << name << " rewritten";
  }
  ASSERT_TRUE(golden.count(name)) << "no golden checksum for " << name << " in " << kGoldenPath;
  EXPECT_EQ(got.bytes, golden[name].bytes);
  EXPECT_EQ(got.crc, golden[name].crc) << std::hex << "render CRC-32 0x" << got.crc;
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatGolden, testing::Values("stm", "669", "okt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string("f") + info.param;
                         });

}  // namespace
}  // namespace fixtures
