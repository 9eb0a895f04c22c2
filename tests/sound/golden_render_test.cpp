// Golden renders: fixture modules played offline through loader, sequencer,
// mixer and reductions must give the same bytes on every machine. The
// expected CRC-32 and length of each render are in golden/renders.txt,
// regenerated after a change that alters the sound on purpose with
//   VZ_UPDATE_GOLDEN=1 build/test_sound --gtest_filter='GoldenRender*'
// (golden_checksums.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "player/player.h"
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

// Two players keep two songs going at once, each in its own state: played
// tick by tick in turn, at different rates and channel counts, each still
// gives its own golden bytes.
TEST_F(GoldenRender, TwoSongsInterleavedGiveTheirOwnBytes) {
  if (std::getenv("VZ_UPDATE_GOLDEN") != nullptr) GTEST_SKIP() << "checks stored renders only";
  player::Song effects, eight;
  LoadSong(effects, player::WriteMod(EffectsSong()), "EFFECTS.MOD");
  LoadSong(eight, player::WriteMod(EightChannelSong()), "EIGHT.MOD");
  player::Player& own = player::ActivePlayer();
  auto first = std::make_unique<player::Player>();
  auto second = std::make_unique<player::Player>();
  SongRender mono(Reduction::MonoFiltered), stereo(Reduction::StereoPlain);
  player::UsePlayer(*first);
  ASSERT_TRUE(mono.Start(effects, 16000));
  player::UsePlayer(*second);
  ASSERT_TRUE(stereo.Start(eight, 22000));

  bool mono_on = true, stereo_on = true;
  uint32_t both_on = 0;
  for (uint32_t tick = 0; (mono_on || stereo_on) && tick < MaxRenderTicks; ++tick) {
    if (mono_on && stereo_on) ++both_on;
    player::UsePlayer(*first);
    if (mono_on) mono_on = mono.Step();
    player::UsePlayer(*second);
    if (stereo_on) stereo_on = stereo.Step();
  }
  player::StopSongOffline();
  player::UsePlayer(*first);
  player::StopSongOffline();
  player::UsePlayer(own);

  EXPECT_GT(both_on, 300u);  // the songs overlapped for six seconds at least
  kGolden.Check("effects_16000_mono8", mono.bytes());
  kGolden.Check("eight_22000_stereo", stereo.bytes());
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
