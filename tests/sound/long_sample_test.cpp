// Samples longer than 65,520 bytes: two data blocks, played whole.
#include <gtest/gtest.h>

#include <vector>

#include "player/sample.h"
#include "player/start_voice.h"
#include "sound/mixer.h"
#include "tests/sound/fixture_songs.h"

namespace sound {
namespace {

constexpr uint32_t kBlock = 65520;

// A long sample split as the song model keeps it, and a voice set up the way
// the sequencer's StartVoice does for two blocks: 16-bit loop fields, counted
// from the second block where the marks 0x10 / 0x20 say so.
struct LongSample {
  std::vector<int8_t> block1, block2;

  explicit LongSample(uint32_t length) : block1(kBlock), block2(length - kBlock) {
    for (uint32_t i = 0; i < length; ++i) At(i) = Pattern(i);
  }
  static int8_t Pattern(uint32_t i) {
    return static_cast<int8_t>((i * 131 + (i >> 9)) % 255 - 127);
  }
  int8_t& At(uint32_t i) { return i < kBlock ? block1[i] : block2[i - kBlock]; }

  Voice Start(uint32_t loop_start = 0, uint32_t loop_length = 0) const {
    Voice v;
    v.Data = block1.data();
    v.Flags = VoiceFlags::On | VoiceFlags::TwoBlocks;
    v.Length = static_cast<uint16_t>(kBlock);
    v.Length2 = static_cast<uint16_t>(block2.size());
    v.Data2 = block2.data();
    if (loop_length >= 4) {
      v.Flags |= VoiceFlags::Looped;
      const uint32_t loop_end = loop_start + loop_length;
      v.LoopLength = static_cast<uint16_t>(loop_length);
      if (loop_start <= kBlock && loop_end > kBlock) {
        v.LoopLength = static_cast<uint16_t>(loop_length - kBlock);
        v.Flags |= VoiceFlags::LoopFromFirstBlock;
      }
      v.LoopEnd = static_cast<uint16_t>(loop_end);
      if (loop_end > kBlock) {
        v.LoopEnd = static_cast<uint16_t>(loop_end - kBlock);
        v.Flags |= VoiceFlags::LoopEndInSecondBlock;
      }
    }
    v.Pos = v.SampleStart = v.Data;
    v.End = v.Length;
    v.Step = 1;
    v.Volume = 1;
    return v;
  }
};

// Plays `frames` frames in buffers of 440, the way FillMixBuffer calls it.
std::vector<int16_t> Play(Voice& v, uint32_t frames) {
  std::vector<int16_t> out;
  std::vector<MixFrame> buffer(440);
  while (out.size() < frames) {
    const uint16_t n = static_cast<uint16_t>(std::min<size_t>(440, frames - out.size()));
    MixVoice(v, &buffer[0].Values[0], n);
    for (uint16_t i = 0; i < n; ++i) out.push_back(buffer[i].Values[0]);
  }
  return out;
}

TEST(LongSample, OneShotPlaysThroughBothBlocksToItsEnd) {
  const LongSample s(100000);
  Voice v = s.Start();
  const std::vector<int16_t> out = Play(v, 100100);
  for (uint32_t i = 0; i < 100000; ++i) {
    ASSERT_EQ(out[i], LongSample::Pattern(i)) << "byte " << i;
  }
  for (uint32_t i = 100000; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "frame " << i;
  EXPECT_TRUE(v.Flags & VoiceFlags::Ended);
}

// The longest MOD sample, 131,070 bytes, needs a third block; with the loop
// given whole (32-bit) it loops from the first block into the third.
struct ThreeBlockSample {
  std::vector<int8_t> blocks[3];
  static constexpr uint32_t kLength = 131070;
  ThreeBlockSample() {
    blocks[0].resize(kBlock);
    blocks[1].resize(kBlock);
    blocks[2].resize(kLength - 2 * kBlock);
    for (uint32_t i = 0; i < kLength; ++i) blocks[i / kBlock][i % kBlock] = LongSample::Pattern(i);
  }
  Voice Start(uint32_t loop_start, uint32_t loop_length) const {
    Voice v;
    v.Flags = VoiceFlags::On | VoiceFlags::TwoBlocks;
    v.Data = v.Pos = v.SampleStart = blocks[0].data();
    v.Length = v.End = static_cast<uint16_t>(kBlock);
    v.Data2 = blocks[1].data();
    v.Length2 = static_cast<uint16_t>(kBlock);
    v.Data3 = blocks[2].data();
    v.Length3 = static_cast<uint16_t>(blocks[2].size());
    if (loop_length >= 4) {
      v.Flags |= VoiceFlags::Looped;
      v.WholeLoopEnd = loop_start + loop_length;
      v.WholeLoopLength = loop_length;
    }
    v.Step = 1;
    v.Volume = 1;
    return v;
  }
};

TEST(LongSample, ThreeBlocksPlayToTheLastByte) {
  const ThreeBlockSample s;
  Voice v = s.Start(0, 0);
  v.Step = 2;  // 65,535 frames, then silence
  const std::vector<int16_t> out = Play(v, 65600);
  for (uint32_t f = 0; f < 65535; ++f) ASSERT_EQ(out[f], LongSample::Pattern(2 * f)) << f;
  for (uint32_t f = 65535; f < out.size(); ++f) ASSERT_EQ(out[f], 0) << f;
  EXPECT_TRUE(v.Flags & VoiceFlags::Ended);
}

TEST(LongSample, WholeLoopReachesTheThirdBlock) {
  const ThreeBlockSample s;
  Voice v = s.Start(50000, 81060);  // 50,000 .. 131,060
  v.Step = 3;
  v.StepFrac = 64;
  uint64_t p = 0;
  const std::vector<int16_t> out = Play(v, 120000);
  for (uint32_t f = 0; f < out.size(); ++f) {
    ASSERT_EQ(out[f], LongSample::Pattern(static_cast<uint32_t>(p >> 8))) << "frame " << f;
    p += 3 * 256 + 64;
    if ((p >> 8) >= 131060) p -= uint64_t{81060} << 8;
  }
  // Left inside the third block: the position is kept there between calls.
  Voice w = s.Start(0, 0);
  w.Step = 3;
  Play(w, 44000);  // 132,000 bytes would pass the end; 43,700 frames reach 131,100
  EXPECT_TRUE(w.Flags & VoiceFlags::Ended);
  Voice x = s.Start(0, 0);
  x.Step = 3;
  Play(x, 43680);  // 131,040: the first byte of the third block
  EXPECT_TRUE(x.Flags & VoiceFlags::InThirdBlock);
  EXPECT_EQ(x.Pos, s.blocks[2].data());
  EXPECT_EQ(Play(x, 1)[0], LongSample::Pattern(131040));
}

// The sequencer's StartVoice and the mixer together: the longest MOD sample,
// in the song model's three blocks, plays to its last byte, and a loop over
// the whole of it comes round again.
TEST(LongSample, StartVoiceOfTheLongestModSamplePlaysItWhole) {
  fixtures::StartPlayerMachine();
  for (const int32_t loop_length : {0, 131000}) {
    SCOPED_TRACE(loop_length);
    player::SampleHeader header;
    ASSERT_TRUE(player::AllocateSampleData(header, 131070));
    for (uint32_t i = 0; i < 131070; ++i) {
      header.Block(static_cast<int>(i / kBlock))[i % kBlock] = LongSample::Pattern(i);
    }
    header.LoopStart = 70;
    header.LoopLength = loop_length;
    Voice v;
    player::StartVoice(v, &header);
    v.Step = 2;
    v.Volume = 1;
    const std::vector<int16_t> out = Play(v, 65600);
    for (uint32_t f = 0; f < 65535; ++f) ASSERT_EQ(out[f], LongSample::Pattern(2 * f)) << f;
    if (loop_length == 0) {
      EXPECT_EQ(out[65535], 0);
      EXPECT_TRUE(v.Flags & VoiceFlags::Ended);
    } else {
      // 131,070 = the loop end: back by 131,000 to byte 70.
      EXPECT_EQ(out[65535], LongSample::Pattern(70));
    }
    player::FreeSampleData(header);
  }
}

TEST(LongSample, PositionInTheSecondBlockSurvivesBetweenCalls) {
  const LongSample s(70000);
  Voice v = s.Start();
  v.Step = 3;
  Play(v, 22000);  // 66000 bytes in: inside the second block
  EXPECT_TRUE(v.Flags & VoiceFlags::InSecondBlock);
  EXPECT_EQ(v.Pos, s.block2.data() + (66000 - kBlock));
  EXPECT_EQ(Play(v, 1)[0], LongSample::Pattern(66000));
}

struct LoopCase {
  const char* name;
  uint32_t length, loop_start, loop_length;
};

class LongSampleLoops : public testing::TestWithParam<LoopCase> {};

// Plays past the loop end twice over and checks every frame against the
// whole-sample position: start .. end, then start + (p - start) mod length.
TEST_P(LongSampleLoops, LoopsOverTheWholeSample) {
  const LoopCase& c = GetParam();
  const LongSample s(c.length);
  Voice v = s.Start(c.loop_start, c.loop_length);
  v.Step = 2;
  v.StepFrac = 128;  // 2.5 bytes a frame
  const uint32_t loop_end = c.loop_start + c.loop_length;
  const uint32_t frames = (loop_end + 2 * c.loop_length) * 2 / 5 + 10;
  const std::vector<int16_t> out = Play(v, frames);
  uint64_t p = 0;  // 24.8
  for (uint32_t f = 0; f < frames; ++f) {
    ASSERT_EQ(out[f], LongSample::Pattern(static_cast<uint32_t>(p >> 8))) << "frame " << f;
    p += 640;
    if ((p >> 8) >= loop_end) p -= uint64_t{c.loop_length} << 8;
  }
  EXPECT_FALSE(v.Flags & VoiceFlags::Ended);
}

INSTANTIATE_TEST_SUITE_P(Table, LongSampleLoops,
                         testing::Values(LoopCase{"InFirstBlock", 100000, 1000, 30000},
                                         LoopCase{"AcrossTheBlocks", 100000, 60000, 10000},
                                         LoopCase{"FromTheBlockBoundary", 90000, 65520, 20000},
                                         LoopCase{"InSecondBlock", 120000, 80000, 5000},
                                         LoopCase{"LongerThan64K", 131000, 1000, 100000},
                                         LoopCase{"WholeSample", 131040, 0, 131040}),
                         [](const testing::TestParamInfo<LoopCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace sound
