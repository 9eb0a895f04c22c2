// Golden renders: fixture modules played offline through loader, sequencer,
// mixer and reductions must give the same bytes on every machine. The
// expected CRC-32 and length of each render are in golden/renders.txt,
// regenerated after a change that alters the sound on purpose with
//   VZ_UPDATE_GOLDEN=1 build/test_sound --gtest_filter='GoldenRender*'
// (golden_checksums.h).
#include <gtest/gtest.h>

#include <string>

#include "player/song.h"
#include "tests/sound/fixture_songs.h"
#include "tests/sound/golden_checksums.h"

namespace fixtures {
namespace {

const GoldenChecksums kGolden(
    "renders.txt",
    "# name crc32 bytes: offline renders of tests/sound/fixture_songs.cpp\n"
    "# (see golden_render_test.cpp for how to regenerate)\n");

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
  kGolden.Check(c.name, bytes);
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
