// A song of 16-bit and stereo S3M samples sounds exactly as the same song
// with its samples turned into 8-bit mono by hand: the loader keeps the
// high byte of each frame and the left channel, and only flags bit 0 loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "player/writers/s3m_writer.h"
#include "player/song.h"
#include "tests/sound/fixture_songs.h"

namespace fixtures {
namespace {

using player::S3mInstrument;
using player::S3mNoteEntry;

std::vector<int8_t> Wave(size_t n, int period, int level) {
  std::vector<int8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) {
    bytes[i] = static_cast<int8_t>(static_cast<int>(i % period) < period / 2 ? level : -level);
  }
  return bytes;
}

// The 8-bit sound as 16-bit frames whose low bytes are noise.
std::vector<int16_t> Widen(const std::vector<int8_t>& high) {
  std::vector<int16_t> frames(high.size());
  for (size_t i = 0; i < high.size(); ++i) {
    frames[i] = static_cast<int16_t>(high[i] * 256 + (i * 97 + 5) % 256);
  }
  return frames;
}

// Four instruments: a looped 16-bit one, a one-shot 16-bit one, a looped
// 16-bit stereo one and a one-shot 8-bit stereo one (their right channels
// a loud other sound), each played on its own channel. With `by_hand` the
// same sounds are written as 8-bit mono samples instead. Levels stay below
// 64, where the 8-bit sign test tells signed from unsigned data.
player::S3mDescription WideSong(uint16_t format, bool by_hand) {
  struct Sound {
    std::vector<int8_t> left;
    bool wide, stereo, loop;
  };
  const Sound sounds[] = {
      {Wave(3000, 40, 60), true, false, true},
      {Wave(9000, 24, 45), true, false, false},
      {Wave(5000, 64, 62), true, true, true},
      {Wave(7000, 30, 55), false, true, false},
  };
  player::S3mDescription s3m;
  s3m.title = "wide samples";
  s3m.sample_format = format;
  s3m.orders = {0, 255};
  s3m.patterns.resize(1);
  for (size_t i = 0; i < std::size(sounds); ++i) {
    const Sound& sound = sounds[i];
    S3mInstrument in = S3mInstrument::Sample("s" + std::to_string(i + 1), sound.left);
    in.store_signed = format == 1;
    if (sound.loop) in.Loop(1000, static_cast<uint32_t>(sound.left.size()));
    if (!by_hand) {
      const std::vector<int8_t> right = Wave(sound.left.size(), 10, 100);
      if (sound.wide) {
        in.data16 = Widen(sound.left);
        in.data.clear();
        if (sound.stereo) in.right16 = Widen(right);
      } else if (sound.stereo) {
        in.right = right;
      }
    }
    s3m.instruments.push_back(in);
    const auto channel = static_cast<uint8_t>(i);
    const auto instrument = static_cast<uint8_t>(i + 1);
    s3m.patterns[0].entries.push_back(
        S3mNoteEntry::At(static_cast<uint8_t>(2 * i), channel).Play(0x40 + channel, instrument));
    s3m.patterns[0].entries.push_back(
        S3mNoteEntry::At(static_cast<uint8_t>(30 + i), channel).Play(0x52, instrument));
  }
  return s3m;
}

class S3mWideSamples : public testing::TestWithParam<uint16_t> {
 protected:
  void SetUp() override { StartPlayerMachine(); }

  std::vector<uint8_t> Render(const player::S3mDescription& s3m) {
    player::Song song;
    LoadSong(song, player::WriteS3m(s3m), "WIDE.S3M");
    EXPECT_EQ(song.LoadStatus, player::LoadStatus::Loaded);
    return RenderSong(song, 22000, Reduction::StereoPlain);
  }
};

TEST_P(S3mWideSamples, RenderAsTheSongConvertedByHand) {
  const std::vector<uint8_t> wide = Render(WideSong(GetParam(), false));
  const std::vector<uint8_t> by_hand = Render(WideSong(GetParam(), true));
  ASSERT_GT(by_hand.size(), 22000u * 4);
  ASSERT_TRUE(std::any_of(by_hand.begin(), by_hand.end(), [](uint8_t b) { return b != 0; }));
  EXPECT_TRUE(wide == by_hand) << "the 16-bit and stereo samples sound different";
}

INSTANTIATE_TEST_SUITE_P(Formats, S3mWideSamples, testing::Values(uint16_t{1}, uint16_t{2}),
                         [](const testing::TestParamInfo<uint16_t>& info) {
                           return info.param == 1 ? std::string("Signed") : std::string("Unsigned");
                         });

}  // namespace
}  // namespace fixtures
