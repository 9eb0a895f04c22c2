/*
 * Checks the state StartVoice leaves in a sound::Voice, given a SampleHeader or a null one. The
 * tests build headers over small dummy blocks, start a voice and compare its flags, lengths, loop
 * marks and block pointers. Voices are often dirtied or reused first, so a field StartVoice failed
 * to reset would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/start_voice.h"

namespace player {
namespace {

using sound::VoiceFlags;

// 16 bytes stand behind each block whatever length a header claims, so tests compare pointers and
// must not read samples. Headers and voices point into these vectors, so a Blocks has to outlive
// them.
struct Blocks {
  std::vector<int8_t> low = std::vector<int8_t>(16, 1);
  std::vector<int8_t> high = std::vector<int8_t>(16, 2);
  std::vector<int8_t> top = std::vector<int8_t>(16, 3);
};

// Sets the upper block pointers from the length, with strict comparisons: 65520 bytes still fit
// one block, 70000 need DataHigh, 131070 need DataTop as well.
SampleHeader Header(Blocks& blocks, int32_t length, int32_t loop_start, int32_t loop_length) {
  SampleHeader header;
  header.Length = length;
  header.LoopStart = loop_start;
  header.LoopLength = loop_length;
  header.Volume = 40;
  header.Data = blocks.low.data();
  if (length > static_cast<int32_t>(SampleBlockBytes)) header.DataHigh = blocks.high.data();
  if (length > static_cast<int32_t>(2 * SampleBlockBytes)) header.DataTop = blocks.top.data();
  return header;
}

TEST(StartVoice, NilHeaderLeavesTheVoiceClearedAndOff) {
  sound::Voice voice;
  voice.Flags = VoiceFlags::On | VoiceFlags::Ended;
  voice.Volume = 100;
  voice.Step = 3;
  StartVoice(voice, nullptr);
  EXPECT_EQ(voice.Flags, 0);
  EXPECT_EQ(voice.Volume, 0);
  EXPECT_EQ(voice.Step, 0);
  EXPECT_EQ(voice.Data, nullptr);
}

// The header's volume is 40, yet the voice starts at 0: the level is set later, by the tick.
TEST(StartVoice, ClearsThePlayStateOfTheLastNote) {
  Blocks blocks;
  const SampleHeader header = Header(blocks, 1000, 0, 0);
  sound::Voice voice;
  voice.Flags = VoiceFlags::Ended | VoiceFlags::Looped;
  voice.PosFrac = 77;
  voice.Pos = blocks.low.data() + 9;
  voice.Volume = 90;
  StartVoice(voice, &header);
  EXPECT_EQ(voice.Flags, VoiceFlags::On);
  EXPECT_EQ(voice.PosFrac, 0);
  EXPECT_EQ(voice.Pos, blocks.low.data());
  EXPECT_EQ(voice.SampleStart, blocks.low.data());
  EXPECT_EQ(voice.Volume, 0);
  EXPECT_EQ(voice.End, 1000);
  EXPECT_EQ(voice.Length, 1000);
  EXPECT_EQ(voice.LoopEnd, 0);
}

// The first three numbers go into the header, the rest are expected in the voice. Voice fields
// here have 16 bits, so positions in the second block count from that block's start.
struct LoopCase {
  const char* name;
  int32_t length, loop_start, loop_length;
  uint8_t flags;
  uint16_t voice_length, length2, loop_end, voice_loop_length;
};

// Loop across the blocks: 60000 + 8000 = 68000, less 65520 gives LoopEnd 2480; its length, 8000 -
// 65520, wraps to 8016. Within the second block, 69000 - 65520 = 3480 and the length stays 3000.
TEST(StartVoice, SetsLengthsLoopsAndBlockMarks) {
  constexpr uint8_t On = VoiceFlags::On, Looped = VoiceFlags::Looped;
  constexpr uint8_t Two = VoiceFlags::TwoBlocks;
  const LoopCase cases[] = {
      {"loop of 3 does not loop", 500, 100, 3, On, 500, 0, 0, 0},
      {"loop of 4 loops", 500, 100, 4, On | Looped, 500, 0, 104, 4},
      {"one block at the limit", 65520, 520, 65000, On | Looped, 65520, 0, 65520, 65000},
      {"two blocks, one-shot", 70000, 0, 0, On | Two, 65520, 4480, 0, 0},
      {"loop within the first block", 70000, 1000, 2000, On | Two | Looped, 65520, 4480, 3000,
       2000},
      {"loop across the blocks", 70000, 60000, 8000,
       On | Two | Looped | VoiceFlags::LoopFromFirstBlock | VoiceFlags::LoopEndInSecondBlock, 65520,
       4480, 2480, static_cast<uint16_t>(8000 - 65520)},
      {"loop within the second block", 70000, 66000, 3000,
       On | Two | Looped | VoiceFlags::LoopEndInSecondBlock, 65520, 4480, 3480, 3000},
  };
  for (const auto& c : cases) {
    Blocks blocks;
    const SampleHeader header = Header(blocks, c.length, c.loop_start, c.loop_length);
    sound::Voice voice;
    StartVoice(voice, &header);
    EXPECT_EQ(voice.Flags, c.flags) << c.name;
    EXPECT_EQ(voice.Length, c.voice_length) << c.name;
    EXPECT_EQ(voice.End, c.voice_length) << c.name;
    EXPECT_EQ(voice.Length2, c.length2) << c.name;
    EXPECT_EQ(voice.LoopEnd, c.loop_end) << c.name;
    EXPECT_EQ(voice.LoopLength, c.voice_loop_length) << c.name;
    EXPECT_EQ(voice.Data2, c.length > 65520 ? blocks.high.data() : nullptr) << c.name;
  }
}

}  // namespace
}  // namespace player

namespace player {
namespace {

// 131070 = 65520 + 65520 + 30, so the third block holds 30 bytes. The loop ends at 1000 + 130000 =
// 131000, which 16 bits can't hold, hence the Whole fields.
TEST(StartVoice, LongSamplesCarryEveryBlockAndTheWholeLoop) {
  Blocks blocks;
  const SampleHeader three = Header(blocks, 131070, 1000, 130000);
  sound::Voice voice;
  StartVoice(voice, &three);
  EXPECT_EQ(voice.Length, 65520);
  EXPECT_EQ(voice.Length2, 65520);
  EXPECT_EQ(voice.Data3, blocks.top.data());
  EXPECT_EQ(voice.Length3, 30);
  EXPECT_EQ(voice.WholeLoopEnd, 131000u);
  EXPECT_EQ(voice.WholeLoopLength, 130000u);

  // Reuses the voice on purpose: the third block and long loop of the previous start must not
  // survive.
  const SampleHeader two = Header(blocks, 70000, 0, 0);
  StartVoice(voice, &two);
  EXPECT_EQ(voice.Length2, 4480);
  EXPECT_EQ(voice.Data3, nullptr);
  EXPECT_EQ(voice.Length3, 0);
  EXPECT_EQ(voice.WholeLoopLength, 0u);
}

}  // namespace
}  // namespace player
