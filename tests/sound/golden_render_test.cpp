// Golden renders: fixture modules played offline through loader, sequencer,
// mixer and reductions must give the same bytes on every machine. The
// expected CRC-32 and length of each render are in golden/renders.txt.
//
// A change that alters the sound on purpose regenerates them with
//   VZ_UPDATE_GOLDEN=1 build/test_sound --gtest_filter='GoldenRender*'
// and the new file is reviewed with the change (git diff shows which
// renders moved).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "player/song.h"
#include "tests/sound/fixture_songs.h"

namespace fixtures {
namespace {

const std::string kGoldenPath = std::string(VZ_SOURCE_DIR) + "/tests/sound/golden/renders.txt";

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
  out << "# name crc32 bytes: offline renders of tests/sound/fixture_songs.cpp\n"
         "# (see golden_render_test.cpp for how to regenerate)\n";
  for (const auto& [name, g] : golden) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", g.crc);
    out << name << ' ' << crc << ' ' << g.bytes << '\n';
  }
}

struct RenderCase {
  const char* name;
  player::ModDescription (*song)();
  uint16_t rate_hz;
  Reduction reduction;
};

class GoldenRender : public testing::TestWithParam<RenderCase> {
 protected:
  void SetUp() override { StartPlayerMachine(); }
};

TEST_P(GoldenRender, MatchesTheStoredChecksum) {
  const RenderCase& c = GetParam();
  player::Song song;
  LoadSong(song, player::WriteMod(c.song()), "FIXTURE.MOD");
  ASSERT_EQ(song.LoadStatus, player::LoadStatus::Loaded);
  const std::vector<uint8_t> bytes = RenderSong(song, c.rate_hz, c.reduction);
  ASSERT_FALSE(bytes.empty());
  const Golden got{Crc32(bytes), bytes.size()};

  std::map<std::string, Golden> golden = ReadGolden();
  if (std::getenv("VZ_UPDATE_GOLDEN") != nullptr) {
    golden[c.name] = got;
    WriteGolden(golden);
    GTEST_SKIP() << "golden checksum of " << c.name << " rewritten";
  }
  ASSERT_TRUE(golden.count(c.name)) << "no golden checksum for " << c.name << " in " << kGoldenPath;
  EXPECT_EQ(got.bytes, golden[c.name].bytes);
  EXPECT_EQ(got.crc, golden[c.name].crc) << std::hex << "render CRC-32 0x" << got.crc;
}

// The same song renders to the same bytes twice in one process: nothing of
// one run (filter history, tempo carry, voices) leaks into the next.
TEST_F(GoldenRender, RepeatsExactly) {
  std::vector<uint8_t> first;
  {
    player::Song song;  // gone before the machine and its heap restart
    LoadSong(song, player::WriteMod(EffectsSong()), "FIXTURE.MOD");
    first = RenderSong(song, 22000, Reduction::StereoPlain);
  }
  StartPlayerMachine();
  player::Song again;
  LoadSong(again, player::WriteMod(EffectsSong()), "FIXTURE.MOD");
  EXPECT_EQ(RenderSong(again, 22000, Reduction::StereoPlain), first);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GoldenRender,
    testing::Values(RenderCase{"effects_22000_stereo", EffectsSong, 22000, Reduction::StereoPlain},
                    RenderCase{"effects_11025_stereo", EffectsSong, 11025, Reduction::StereoPlain},
                    RenderCase{"effects_16000_mono8", EffectsSong, 16000, Reduction::MonoFiltered},
                    RenderCase{"eight_22000_stereo", EightChannelSong, 22000,
                               Reduction::StereoPlain}),
    [](const testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fixtures
