// One song in four formats: a MOD of notes, volumes, speed changes and a
// jump, rewritten as STM and OKT, renders to the very same PCM through each
// loader. (669 has its own tempo and volume steps, so it cannot say it.)
#include <gtest/gtest.h>

#include <algorithm>

#include "player/writers/mod_convert.h"
#include "player/song.h"
#include "tests/sound/fixture_songs.h"

namespace fixtures {
namespace {

player::ModDescription PlainSong() {
  player::ModDescription mod;
  mod.title = "plain";
  std::vector<int8_t> square(64), ramp(3000);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i % 32) < 16 ? 50 : -50;
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int8_t>(i * 3);
  mod.samples = {{"square", square, 0, 64, 48}, {"ramp", ramp}};
  player::ModPattern a(4), b(4);
  const uint16_t periods[] = {428, 381, 340, 321, 286, 254, 227, 214};  // notes of PeriodTable
  for (int row = 0; row < 64; row += 4) {
    // Volumes below 64: an STM volume of 64 plays as 63.
    a.At(row, row / 4 % 4) = {1, periods[row / 4 % 8], 0xC, static_cast<uint8_t>(20 + row / 2)};
    b.At(row, 3 - row / 4 % 4) = {2, periods[(row / 4 + 3) % 8], 0, 0};
  }
  a.At(8, 1) = {0, 0, 0xF, 3};   // speed 3
  b.At(0, 0) = {0, 0, 0xF, 5};   // speed 5
  b.At(40, 2) = {0, 0, 0xB, 0};  // back to the first position: the song loops
  mod.patterns = {a, b};
  mod.orders = {0, 1};
  return mod;
}

TEST(SameSong, StmAndOktRenderAsTheMod) {
  StartPlayerMachine();
  std::vector<uint8_t> reference;
  {
    player::Song song;
    LoadSong(song, player::WriteMod(PlainSong()), "PLAIN.MOD");
    ASSERT_EQ(song.LoadStatus, player::LoadStatus::Loaded);
    reference = RenderSong(song, 22000, Reduction::StereoPlain);
  }
  ASSERT_FALSE(reference.empty());
  // Through the MOD's bytes, as modconvert reads real files.
  const auto mod = player::ReadModDescription(player::WriteMod(PlainSong()));
  ASSERT_TRUE(mod.has_value());
  const auto stm = player::StmFromMod(*mod);
  const auto okt = player::OktFromMod(*mod);
  EXPECT_TRUE(stm.dropped.empty());
  EXPECT_TRUE(okt.dropped.empty());
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {{"PLAIN.STM", player::WriteStm(stm.song)},
               {"PLAIN.OKT", player::WriteOkt(okt.song)}};
  for (const auto& file : files) {
    StartPlayerMachine();
    player::Song song;
    LoadSong(song, file.bytes, file.name);
    ASSERT_EQ(song.LoadStatus, player::LoadStatus::Loaded) << file.name;
    const std::vector<uint8_t> pcm = RenderSong(song, 22000, Reduction::StereoPlain);
    EXPECT_EQ(pcm.size(), reference.size()) << file.name;
    const auto differ = std::mismatch(pcm.begin(), pcm.end(), reference.begin(), reference.end());
    EXPECT_TRUE(differ.first == pcm.end())
        << file.name << ": first difference at byte " << (differ.first - pcm.begin());
  }
}

}  // namespace
}  // namespace fixtures
