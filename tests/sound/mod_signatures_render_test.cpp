// MOD files of other trackers' signatures sound exactly as the same song
// under the signature of its channel count that the player always read:
// the signature changes how the file is read, never what is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "player/song.h"
#include "tests/sound/fixture_songs.h"

namespace fixtures {
namespace {

struct SignatureCase {
  const char* signature;
  const char* twin;  // read before: "M.K." or "8CHN"
};

// The 8-channel song laid out as "FLT8" stores it: each pattern as two
// 4-channel blocks, the orders counting blocks.
player::ModDescription AsFlt8(player::ModDescription mod) {
  std::vector<player::ModPattern> blocks;
  for (const player::ModPattern& pattern : mod.patterns) {
    for (int half = 0; half < 2; ++half) {
      player::ModPattern block(4);
      for (int row = 0; row < 64; ++row) {
        for (int c = 0; c < 4; ++c) block.At(row, c) = pattern.At(row, half * 4 + c);
      }
      blocks.push_back(block);
    }
  }
  for (uint8_t& order : mod.orders) order = static_cast<uint8_t>(order * 2);
  mod.patterns = blocks;
  mod.channels = 4;
  mod.signature = "FLT8";
  return mod;
}

class ModSignatureRender : public testing::TestWithParam<SignatureCase> {
 protected:
  void SetUp() override { StartPlayerMachine(); }
  std::vector<uint8_t> Render(const player::ModDescription& mod, uint8_t channels) {
    player::Song song;
    LoadSong(song, player::WriteMod(mod), "SIG.MOD");
    EXPECT_EQ(song.LoadStatus, player::LoadStatus::Loaded) << mod.signature;
    EXPECT_EQ(song.ChannelCount, channels) << mod.signature;
    return RenderSong(song, 22000, Reduction::StereoPlain);
  }
};

TEST_P(ModSignatureRender, SoundsAsItsTwin) {
  const std::string twin = GetParam().twin;
  const player::ModDescription song = twin == "M.K." ? EffectsSong() : EightChannelSong();
  const uint8_t channels = twin == "M.K." ? 4 : 8;
  player::ModDescription other = song;
  other.signature = GetParam().signature;
  if (other.signature == "FLT8") other = AsFlt8(song);
  const std::vector<uint8_t> expected = Render(song, channels);
  ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](uint8_t b) { return b != 0; }));
  EXPECT_TRUE(Render(other, channels) == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, ModSignatureRender,
    testing::Values(SignatureCase{"M&K!", "M.K."}, SignatureCase{"FEST", "M.K."},
                    SignatureCase{"FA04", "M.K."}, SignatureCase{"4CHN", "M.K."},
                    SignatureCase{"M!K!", "M.K."}, SignatureCase{"CD81", "8CHN"},
                    SignatureCase{"FA08", "8CHN"}, SignatureCase{"OKTA", "8CHN"},
                    SignatureCase{"OCTA", "8CHN"}, SignatureCase{"FLT8", "8CHN"}),
    [](const testing::TestParamInfo<SignatureCase>& info) {
      std::string name;
      for (const char c : std::string(info.param.signature)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c)
                                                            : std::to_string(int{c});
      }
      return name;
    });

}  // namespace
}  // namespace fixtures
