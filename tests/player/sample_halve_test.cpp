// Sample.SetHeader and Sample.Halve: pitch defaults, which samples halve,
// the averaging, memory given back, and samples of several blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "mem/heap.h"
#include "player/sample.h"
#include "tests/player/song_fixture.h"

namespace {

using player::Sample;
using player::SampleHeader;
using player_test::SongTest;

// A header over freshly allocated data holding `bytes`.
SampleHeader MakeHeader(const std::vector<int8_t>& bytes, int32_t loop_start = 0,
                        int32_t loop_length = 0) {
  SampleHeader header;
  EXPECT_TRUE(player::AllocateSampleData(header, static_cast<int32_t>(bytes.size())));
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Data lies in blocks of SampleBlockBytes, so byte i goes to block i / SampleBlockBytes at
    // offset i % SampleBlockBytes; one flat index would run past the first block on long samples.
    header.Block(static_cast<int>(i / player::SampleBlockBytes))[i % player::SampleBlockBytes] =
        bytes[i];
  }
  header.LoopStart = loop_start;
  header.LoopLength = loop_length;
  header.Volume = 64;
  return header;
}

TEST_F(SongTest, SetHeaderDefaultsThePitchPair) {
  Sample sample;
  SampleHeader header = MakeHeader(player_test::Ramp(10));
  ASSERT_TRUE(sample.SetHeader(&header));
  EXPECT_EQ(sample.Header->PitchBase, 8192);
  EXPECT_EQ(sample.Header->PitchRate, 8192);
  SampleHeader s3m = MakeHeader(player_test::Ramp(10));
  s3m.PitchBase = 8363;
  s3m.PitchRate = 8000;
  sample.SetHeader(&s3m);
  EXPECT_EQ(sample.Header->PitchBase, 8363);
  EXPECT_EQ(sample.Header->PitchRate, 8000);
  sample.SetHeader(nullptr);
  EXPECT_EQ(sample.Header, nullptr);
}

struct HalveCase {
  const char* what;
  int32_t length, loop_start, loop_length;
  int32_t halved_length, halved_loop_start, halved_loop_length;
};

// With halving switched on, SetHeader itself halves the sample, so no case calls Halve. 100 bytes
// stay whole and 129 are halved; a loop of 1,999 bytes blocks halving and one of 2,000 allows it.
// Odd values round down: 129 becomes 64, and a loop start of 1001 becomes 500.
TEST_F(SongTest, HalveOnlyLongSamplesWithoutShortLoops) {
  const HalveCase cases[] = {
      {"100 bytes", 100, 0, 0, 100, 0, 0},
      {"129 bytes", 129, 0, 0, 64, 0, 0},
      {"loop of 1,000", 10000, 0, 1000, 10000, 0, 1000},
      {"loop of 1,999", 10000, 0, 1999, 10000, 0, 1999},
      {"loop of 2,000", 10000, 1001, 2000, 5000, 500, 1000},
      {"no loop", 10000, 0, 0, 5000, 0, 0},
      {"odd length", 10001, 0, 0, 5000, 0, 0},
  };
  player::SetHalveSamples(true);
  for (const HalveCase& c : cases) {
    Sample sample;
    SampleHeader header = MakeHeader(player_test::Ramp(c.length), c.loop_start, c.loop_length);
    ASSERT_TRUE(sample.SetHeader(&header));
    EXPECT_EQ(sample.Header->Length, c.halved_length) << c.what;
    EXPECT_EQ(sample.Header->LoopStart, c.halved_loop_start) << c.what;
    EXPECT_EQ(sample.Header->LoopLength, c.halved_loop_length) << c.what;
    // Half as many bytes need twice the PitchBase to sound at the same pitch, so it goes from 8192
    // to 16384 exactly when the length changed.
    const bool halved = c.halved_length != c.length;
    EXPECT_EQ(sample.Header->PitchBase, halved ? 16384 : 8192) << c.what;
  }
}

// Division toward zero differs from a right shift on negative odd sums: -1 + -2 = -3 gives -1, not
// -2, and 3 + -4 = -1 gives 0. The pairs at the limits sum to 254 and -256, which need a type
// wider than a byte.
TEST_F(SongTest, HalveAveragesSignedPairsTowardZero) {
  std::vector<int8_t> bytes(200, 0);
  const int8_t pairs[][2] = {{-1, -2}, {127, 127}, {-128, -128}, {3, -4}, {1, 2}};
  for (size_t i = 0; i < std::size(pairs); ++i) {
    bytes[2 * i] = pairs[i][0];
    bytes[2 * i + 1] = pairs[i][1];
  }
  Sample sample;
  SampleHeader header = MakeHeader(bytes);
  sample.SetHeader(&header);
  sample.Halve();
  const int8_t expected[] = {-1, 127, -128, 0, 1};
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(sample.Header->Data[i], expected[i]) << i;
}

TEST_F(SongTest, HalveGivesTheTailBack) {
  const uint32_t free_before = mem::DataMemory().MemAvail();
  Sample sample;
  SampleHeader header = MakeHeader(player_test::Ramp(10000));
  sample.SetHeader(&header);
  // Measured with the whole sample in memory, so the rise after Halve is just the cut-off half of
  // the 10000 bytes.
  const uint32_t free_whole = mem::DataMemory().MemAvail();
  sample.Halve();
  EXPECT_EQ(mem::DataMemory().MemAvail(), free_whole + 5000);
  sample.FreeData();
  EXPECT_EQ(mem::DataMemory().MemAvail(), free_before);
}

// A two-block sample is halved whole: the averaging runs across the block
// boundary and the second block is given back once the data fits in one.
TEST_F(SongTest, HalveLongSampleAcrossBlocks) {
  const uint32_t free_before = mem::DataMemory().MemAvail();
  const std::vector<int8_t> bytes = player_test::Ramp(100000);
  Sample sample;
  SampleHeader header = MakeHeader(bytes);
  // 100000 bytes exceed the 65520 of one block, so a second is in use; the 50000 left after
  // halving fit in the first.
  ASSERT_NE(header.DataHigh, nullptr);
  sample.SetHeader(&header);
  sample.Halve();
  const SampleHeader& h = *sample.Header;
  ASSERT_EQ(h.Length, 50000);
  EXPECT_EQ(h.DataHigh, nullptr);
  for (int32_t i = 0; i < h.Length; ++i) {
    // Result 32760 averages bytes 65520 and 65521, the first pair of the second block; the block
    // size is even, so no pair straddles the boundary.
    const int expected = (bytes[2 * i] + bytes[2 * i + 1]) / 2;
    ASSERT_EQ(h.At(i), expected) << i;
  }
  sample.FreeData();
  EXPECT_EQ(mem::DataMemory().MemAvail(), free_before);
}

TEST_F(SongTest, HalveOfTheLongestModSampleKeepsTwoBlocks) {
  // 131070 is 2 * 65520 + 30, so the third block holds 30 bytes; halved to 65535, the data puts 15
  // bytes in the second block and none in the third.
  const std::vector<int8_t> bytes = player_test::Ramp(131070);
  Sample sample;
  SampleHeader header = MakeHeader(bytes);
  ASSERT_NE(header.DataTop, nullptr);
  sample.SetHeader(&header);
  sample.Halve();
  const SampleHeader& h = *sample.Header;
  ASSERT_EQ(h.Length, 65535);
  EXPECT_NE(h.DataHigh, nullptr);
  EXPECT_EQ(h.DataTop, nullptr);
  // Besides both ends, the indexes sit around the boundaries: 32759 and 32760 average source bytes
  // on either side of 65520, while 65519 and 65520 do so around 131040 and also land in different
  // blocks themselves.
  for (int32_t i : {0, 32759, 32760, 65519, 65520, 65534}) {
    EXPECT_EQ(h.At(i), (bytes[2 * i] + bytes[2 * i + 1]) / 2) << i;
  }
}

TEST_F(SongTest, SpanWalksTheBlocks) {
  Sample sample;
  SampleHeader header = MakeHeader(player_test::Ramp(140000));
  sample.SetHeader(&header);
  uint32_t run = 0;
  // Span sets run to the bytes readable from the returned pointer before the block or the sample
  // ends. 65519 is the last byte of the first block, hence a run of 1.
  const int8_t* p = sample.Header->Span(65519, run);
  EXPECT_EQ(run, 1u);
  EXPECT_EQ(p, sample.Header->Data + 65519);
  p = sample.Header->Span(65520, run);
  EXPECT_EQ(p, sample.Header->DataHigh);
  EXPECT_EQ(run, 65520u);
  p = sample.Header->Span(131040, run);
  EXPECT_EQ(p, sample.Header->DataTop);
  EXPECT_EQ(run, 140000u - 131040u);
  EXPECT_EQ(sample.Header->Span(140000, run), nullptr);
  EXPECT_EQ(run, 0u);
}

}  // namespace
