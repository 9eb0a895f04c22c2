// MixVoice: the 16.8 stepping, the loop and end rules, volume scaling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/mixer.h"

namespace sound {
namespace {

struct VoiceCase {
  std::string name;
  std::vector<int8_t> bytes;  // the sample (one block)
  bool looped;
  uint16_t pos;
  uint8_t pos_frac;
  uint16_t step;
  uint8_t step_frac;
  int8_t volume;
  uint16_t end_or_loop_end;
  uint16_t loop_length;
  std::vector<int16_t> expected;  // one value per frame mixed
  uint16_t expected_pos;
  uint8_t expected_frac;
  bool expected_ended;
};

// Sample bytes equal to their own position (mod 128), so a value names the
// byte it came from at volume 1.
std::vector<int8_t> Ramp(size_t n) {
  std::vector<int8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<int8_t>(i % 128);
  return bytes;
}

Voice VoiceFor(const VoiceCase& c) {
  Voice v;
  v.Flags = VoiceFlags::On | (c.looped ? VoiceFlags::Looped : 0);
  v.Data = c.bytes.data();
  v.SampleStart = v.Data;
  v.Length = static_cast<uint16_t>(c.bytes.size());
  v.Pos = v.Data + c.pos;
  v.PosFrac = c.pos_frac;
  v.Step = c.step;
  v.StepFrac = c.step_frac;
  v.Volume = c.volume;
  if (c.looped) {
    v.LoopEnd = c.end_or_loop_end;
    v.LoopLength = c.loop_length;
  } else {
    v.End = c.end_or_loop_end;
  }
  return v;
}

// Mixes into a column of a zero-initialised buffer and returns the column.
std::vector<int16_t> MixColumn(Voice& v, size_t count) {
  std::vector<MixFrame> frames(count, MixFrame{});
  for (auto& f : frames) f.Values.fill(-1);  // values MixVoice must overwrite
  MixVoice(v, &frames[0].Values[2], static_cast<uint16_t>(count));
  std::vector<int16_t> column;
  for (const auto& f : frames) {
    column.push_back(f.Values[2]);
    EXPECT_EQ(f.Values[1], -1) << "wrote outside its column";
    EXPECT_EQ(f.Values[3], -1) << "wrote outside its column";
  }
  return column;
}

class MixVoiceCases : public testing::TestWithParam<VoiceCase> {};

TEST_P(MixVoiceCases, ValuesAndFinalPosition) {
  const VoiceCase& c = GetParam();
  Voice v = VoiceFor(c);
  EXPECT_EQ(MixColumn(v, c.expected.size()), c.expected);
  EXPECT_EQ(static_cast<bool>(v.Flags & VoiceFlags::Ended), c.expected_ended);
  if (!c.expected_ended) {
    EXPECT_EQ(v.Pos - v.Data, c.expected_pos);
    EXPECT_EQ(v.PosFrac, c.expected_frac);
  }
}

const std::vector<int8_t> kSigned = {-128, 127, -1, 1, 0, 64, -64, 100};

INSTANTIATE_TEST_SUITE_P(
    Table, MixVoiceCases,
    testing::Values(
        // 1.5 bytes per frame reads bytes 0, 1, 3, 4, 6.
        VoiceCase{"StepOneAndAHalf",
                  Ramp(200),
                  false,
                  0,
                  0,
                  1,
                  128,
                  1,
                  200,
                  0,
                  {0, 1, 3, 4, 6},
                  7,
                  128,
                  false},
        // A fraction below one byte repeats bytes: 0.25 per frame.
        VoiceCase{"QuarterStep",
                  Ramp(200),
                  false,
                  10,
                  0,
                  0,
                  64,
                  1,
                  200,
                  0,
                  {10, 10, 10, 10, 11, 11},
                  11,
                  128,
                  false},
        // Signed bytes times the volume, 16-bit products.
        VoiceCase{"VolumeScalesSignedBytes",
                  kSigned,
                  false,
                  0,
                  0,
                  1,
                  0,
                  127,
                  8,
                  0,
                  {-16256, 16129, -127, 127, 0, 8128, -8128, 12700},
                  0,
                  0,
                  true},
        VoiceCase{"VolumeOneHalf",
                  kSigned,
                  false,
                  0,
                  0,
                  1,
                  0,
                  64,
                  8,
                  0,
                  {-8192, 8128, -64, 64},
                  4,
                  0,
                  false},
        // Looped: 99.5 plays byte 99, steps to 100.5 and jumps back to 50.5.
        VoiceCase{"LoopWrapKeepsFraction",
                  Ramp(120),
                  true,
                  99,
                  128,
                  1,
                  0,
                  1,
                  100,
                  50,
                  {99, 50, 51},
                  52,
                  128,
                  false},
        // The frame that reaches End keeps its value; every later one is 0.
        VoiceCase{"OneShotEndsMidBuffer",
                  Ramp(4),
                  false,
                  0,
                  0,
                  1,
                  0,
                  1,
                  4,
                  0,
                  {0, 1, 2, 3, 0, 0, 0},
                  0,
                  0,
                  true},
        // A step larger than the loop leaves the position beyond LoopEnd:
        // only one LoopLength comes off per frame.
        VoiceCase{"StepLongerThanLoop",
                  Ramp(100),
                  true,
                  40,
                  0,
                  15,
                  0,
                  1,
                  50,
                  10,
                  {40, 45, 50, 55, 60, 65},
                  70,
                  0,
                  false},
        // A loop end beyond the data acts at the data's end.
        VoiceCase{"LoopEndPastTheData",
                  Ramp(60),
                  true,
                  58,
                  0,
                  1,
                  0,
                  1,
                  100,
                  20,
                  {58, 59, 40},
                  41,
                  0,
                  false},
        // Step zero never moves, even beyond the loop end it only subtracts.
        VoiceCase{"StepZero", Ramp(100), true, 30, 0, 0, 0, 1, 50, 20, {30, 30, 30}, 30, 0, false}),
    [](const testing::TestParamInfo<VoiceCase>& info) { return info.param.name; });

TEST(MixVoice, SilentVoicesWriteZerosAndKeepTheirPlace) {
  std::vector<int8_t> bytes = Ramp(100);
  for (const char* what : {"volume 0", "off", "ended"}) {
    SCOPED_TRACE(what);
    VoiceCase c{"", bytes, false, 20, 77, 1, 0, 1, 100, 0, {}, 0, 0, false};
    Voice v = VoiceFor(c);
    if (std::string(what) == "volume 0") v.Volume = 0;
    if (std::string(what) == "off") v.Flags &= ~VoiceFlags::On;
    if (std::string(what) == "ended") v.Flags |= VoiceFlags::Ended;
    EXPECT_EQ(MixColumn(v, 4), std::vector<int16_t>(4, 0));
    EXPECT_EQ(v.Pos - v.Data, 20);
    EXPECT_EQ(v.PosFrac, 77);
    // Once audible again the sample goes on from where it was.
    v.Volume = 1;
    v.Flags = VoiceFlags::On;
    EXPECT_EQ(MixColumn(v, 2), (std::vector<int16_t>{20, 21}));
  }
}

TEST(MixVoice, EndedVoiceStaysSilentOnLaterCalls) {
  const VoiceCase c{"", Ramp(3), false, 0, 0, 1, 0, 1, 3, 0, {}, 0, 0, false};
  Voice v = VoiceFor(c);
  EXPECT_EQ(MixColumn(v, 5), (std::vector<int16_t>{0, 1, 2, 0, 0}));
  ASSERT_TRUE(v.Flags & VoiceFlags::Ended);
  EXPECT_EQ(MixColumn(v, 3), std::vector<int16_t>(3, 0));
}

// Positions are 16-bit: an addition that carries out of 16 bits is past the
// loop end, and the wrapping subtraction lands where it should.
TEST(MixVoice, LoopAdditionCarryingPast65535Wraps) {
  std::vector<int8_t> bytes(65520);
  bytes[65500] = 11;
  bytes[65480] = 22;
  bytes[65400] = 33;
  Voice v = VoiceFor({"", {}, true, 0, 0, 80, 0, 1, 65520, 100, {}, 0, 0, false});
  v.Data = bytes.data();
  v.Length = 65520;
  v.Pos = v.Data + 65500;  // + 80 = 65580: carries, 44 - 100 wraps to 65480
  EXPECT_EQ(MixColumn(v, 2), (std::vector<int16_t>{11, 22}));
  // 65480 + 80 = 65560 carries again: 24 - 100 wraps to 65460.
  EXPECT_EQ(v.Pos - v.Data, 65460);
}

TEST(MixVoice, OneShotAdditionCarryingPast65535Ends) {
  std::vector<int8_t> bytes(65520, 5);
  Voice v = VoiceFor({"", {}, false, 0, 0, 1000, 0, 1, 65520, 0, {}, 0, 0, false});
  v.Data = bytes.data();
  v.Length = 65520;
  v.Pos = v.Data + 65000;
  EXPECT_EQ(MixColumn(v, 3), (std::vector<int16_t>{5, 0, 0}));
  EXPECT_TRUE(v.Flags & VoiceFlags::Ended);
}

// Reading never leaves the data: a step that carries the position past the
// end of the block after its one LoopLength is taken wraps fully into the
// loop; a voice with no data bytes stays silent.
TEST(MixVoice, PositionsOutsideTheDataAreNeverRead) {
  std::vector<int8_t> bytes = Ramp(60);
  // Loop 40..50 but 60 bytes of data: 49 + 30 = 79, minus 10 is 69, past the
  // data: wrapped to 40 + (69 - 40) % 10 = 49.
  VoiceCase c{"", bytes, true, 49, 0, 30, 0, 1, 50, 10, {}, 0, 0, false};
  Voice v = VoiceFor(c);
  EXPECT_EQ(MixColumn(v, 2), (std::vector<int16_t>{49, 49}));
  EXPECT_EQ(v.Pos - v.Data, 49);

  const VoiceCase e{"", bytes, false, 0, 0, 1, 0, 1, 0, 0, {}, 0, 0, false};
  Voice empty = VoiceFor(e);
  empty.Length = 0;
  EXPECT_EQ(MixColumn(empty, 3), std::vector<int16_t>(3, 0));
  EXPECT_TRUE(empty.Flags & VoiceFlags::Ended);
}

// Runs of several hundred frames over many loop passes agree with the rule
// frame by frame (the mixer batches frames between events).
TEST(MixVoice, LongRunMatchesFrameByFrameMixing) {
  std::vector<int8_t> bytes(3000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<int8_t>((i * 37) % 251 - 125);
  VoiceCase c{"", bytes, true, 0, 0, 2, 201, 3, 2900, 777, {}, 0, 0, false};
  Voice whole = VoiceFor(c);
  Voice single = VoiceFor(c);
  std::vector<int16_t> batched = MixColumn(whole, 880);
  std::vector<int16_t> one_by_one;
  for (int i = 0; i < 880; ++i) one_by_one.push_back(MixColumn(single, 1)[0]);
  EXPECT_EQ(batched, one_by_one);
  EXPECT_EQ(whole.Pos, single.Pos);
  EXPECT_EQ(whole.PosFrac, single.PosFrac);
}

}  // namespace
}  // namespace sound
