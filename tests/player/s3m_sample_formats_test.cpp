// S3M sample flags: bit 0 loops, bit 1 marks a stereo sample (the left
// channel is played), bit 2 marks 16-bit frames (their high byte is kept,
// signed or unsigned as the header's format word says). Damaged wide
// samples load or fail as any short S3M sample does.
#include <gtest/gtest.h>

#include <vector>

#include "tests/player/s3m_fixture.h"

namespace {

using player::LoadStatus;
using player::S3mDescription;
using player::Song;
using player_test::S3mTest;
using player_test::SmallS3m;

// High bytes swinging around 0; the low bytes are noise, so a loader that
// read the frames as bytes would not give these back.
std::vector<int8_t> HighBytes(size_t n) {
  std::vector<int8_t> bytes(n);
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<int8_t>((i / 6) % 2 ? -30 - int(i % 7) : 30 + int(i % 5));
  return bytes;
}
std::vector<int16_t> Wide(const std::vector<int8_t>& high) {
  std::vector<int16_t> frames(high.size());
  for (size_t i = 0; i < high.size(); ++i) {
    frames[i] = static_cast<int16_t>(high[i] * 256 + (i * 151 + 17) % 256);
  }
  return frames;
}

// Instrument 1 of SmallS3m holding `frames` frames, as 16-bit or 8-bit
// data (stereo with a right channel of other sound), looped over 100..900.
S3mDescription WithSample(size_t frames, bool sixteen_bit, bool stereo, uint16_t format = 2) {
  S3mDescription s3m = SmallS3m();
  s3m.sample_format = format;
  player::S3mInstrument& in = s3m.instruments[0];
  in.Loop(100, 900);
  in.data = HighBytes(frames);
  if (sixteen_bit) {
    in.data16 = Wide(in.data);
    in.data.clear();
  }
  if (stereo) {
    const std::vector<int8_t> right(frames, 99);
    if (sixteen_bit) {
      in.right16 = Wide(right);
    } else {
      in.right = right;
    }
  }
  return s3m;
}

void ExpectSound(const player::SampleHeader& header, const std::vector<int8_t>& sound) {
  ASSERT_EQ(header.Length, static_cast<int32_t>(sound.size()));
  for (size_t i = 0; i < sound.size(); ++i) {
    ASSERT_EQ(header.At(static_cast<uint32_t>(i)), sound[i]) << "frame " << i;
  }
}

struct FlagCase {
  uint8_t flags;
  bool loops, sixteen_bit, stereo;
};

// The data is written as the flags say, so that each case is a well-formed
// file; bits 3..7 mean nothing.
TEST_F(S3mTest, SampleFlagBits) {
  const FlagCase cases[] = {
      {0x00, false, false, false}, {0x01, true, false, false}, {0x02, false, false, true},
      {0x03, true, false, true},   {0x04, false, true, false}, {0x05, true, true, false},
      {0x06, false, true, true},   {0x07, true, true, true},   {0x08, false, false, false},
      {0xF0, false, false, false}, {0xFE, false, true, true},  {0xFF, true, true, true},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << int{c.flags});
    S3mDescription s3m = WithSample(1000, c.sixteen_bit, c.stereo);
    s3m.instruments[0].flags = c.flags;
    Song song;
    Load(song, s3m);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    const player::SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr);
    ExpectSound(*header, HighBytes(1000));
    EXPECT_EQ(header->LoopStart, c.loops ? 100 : 0);
    EXPECT_EQ(header->LoopLength, c.loops ? 800 : 0);
  }
}

struct FormatCase {
  const char* what;
  bool early;
  uint16_t format;  // header word 42 of the current layout
};

// Signed and unsigned 16-bit data give the same sound; the early layout
// has no format word and goes by the sign test, as a file whose word is
// neither 1 nor 2 does. Long samples fill two blocks.
TEST_F(S3mTest, SixteenBitDataSignedOrUnsigned) {
  const FormatCase cases[] = {
      {"signed", false, 1},
      {"unsigned", false, 2},
      {"format word 0", false, 0},
      {"early layout", true, 2},
  };
  for (const FormatCase& c : cases) {
    for (size_t frames : {size_t{1000}, size_t{70001}}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << frames << " frames");
      S3mDescription s3m = WithSample(frames, true, false, c.format);
      s3m.early = c.early;
      Song song;
      Load(song, s3m);
      ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
      ASSERT_NE(song.FindSampleHeader(1), nullptr);
      ExpectSound(*song.FindSampleHeader(1), HighBytes(frames));
    }
  }
}

// A 16-bit sample whose 2 x Length bytes run past the end of the file,
// also by a single byte (an odd byte count): a read error, no sample kept.
TEST_F(S3mTest, SixteenBitDataPastTheEndIsAReadError) {
  const std::vector<uint8_t> whole = WriteS3m(WithSample(3000, true, false));
  ASSERT_GT(whole.size(), 6000u);
  for (size_t cut : {size_t{1}, size_t{2}, size_t{3001}}) {
    SCOPED_TRACE(testing::Message() << cut << " bytes cut");
    const std::vector<uint8_t> bytes(whole.begin(), whole.end() - static_cast<ptrdiff_t>(cut));
    Song song;
    Load(song, bytes);
    EXPECT_EQ(song.LoadStatus, LoadStatus::ReadError);
    EXPECT_EQ(song.FindSampleHeader(1), nullptr);
  }
}

// Loop points count frames: a loop past the converted sample is cut to it.
TEST_F(S3mTest, LoopOfAWideSampleIsCutToItsFrames) {
  S3mDescription s3m = WithSample(1000, true, true);
  s3m.instruments[0].Loop(600, 1800);  // inside 2 x 1000 bytes, past 1000 frames
  Song song;
  Load(song, s3m);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  const player::SampleHeader* header = song.FindSampleHeader(1);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Length, 1000);
  EXPECT_EQ(header->LoopStart, 600);
  EXPECT_EQ(header->LoopLength, 400);
}

}  // namespace
