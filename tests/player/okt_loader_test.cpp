// The OKT loader: the chunk walk and each handler, cells, sample data going
// to the samples that have a length, statuses and halving.
#include <gtest/gtest.h>

#include <string>

#include "mem/heap.h"
#include "player/formats/okt_header.h"
#include "player/writers/okt_writer.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace {

using player::FormatCode;
using player::LoadStatus;
using player::NoteCell;
using player::OktCell;
using player::OktChunk;
using player::OktDescription;
using player::OktPattern;
using player::SampleHeader;
using player::Song;
using player_test::Cell;
using player_test::LoadTest;
using player_test::Ramp;

class OktTest : public LoadTest {
 protected:
  void Load(Song& song, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> file = bytes;
    // The probe needs 2048 bytes; a chunk of padding at the end fills short
    // fixtures up (unknown chunks are passed over).
    if (file.size() < 2048 + 8) {
      const size_t pad = 2048 + 8 - file.size();
      for (char c : std::string("PADD")) file.push_back(static_cast<uint8_t>(c));
      for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<uint8_t>(pad >> shift));
      file.resize(file.size() + pad, 0);
    }
    LoadFile(song, "SONG.OKT", file);
  }
  void Load(Song& song, const OktDescription& okt) { Load(song, player::WriteOkt(okt)); }
  void Load(Song& song, const std::vector<OktChunk>& chunks) {
    Load(song, player::WriteOktChunks(chunks));
  }
};

// Four channels, one pattern, orders {0}, sample 1 a ramp of `bytes`.
OktDescription SmallOkt(size_t bytes = 64) {
  OktDescription okt;
  okt.orders = {0};
  okt.patterns.emplace_back(4);
  // With 0 the description has no sample at all, rather than an empty one.
  if (bytes > 0) okt.samples.push_back({"ramp", Ramp(bytes)});
  return okt;
}

// High byte first, as in the chunks: 257 becomes {1, 1}. Bits above the low 16 are lost.
std::vector<uint8_t> Big16(uint32_t value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

TEST_F(OktTest, ASongFromItsChunks) {
  OktDescription okt = SmallOkt(3000);
  okt.speed = 3;
  okt.orders = {0, 1, 0};
  okt.patterns.emplace_back(6, 32);
  // The last cell of the wider pattern, so a wrong channel count or row count would misplace it.
  // Sample numbers are stored from 0, so 1 here becomes sample 2.
  okt.patterns[1].At(31, 5) = {13, 1, 0, 0};
  okt.samples[0].loop_start = 100;
  okt.samples[0].loop_length = 2000;
  okt.samples[0].volume = 40;
  okt.samples.push_back({"second", Ramp(10)});
  Song song;
  Load(song, okt);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FormatCode, FormatCode::Okt);
  EXPECT_EQ(song.TitleText(), "SONG");
  EXPECT_EQ(song.InitialSpeed, 3);
  EXPECT_EQ(song.InitialTempo, 125);
  EXPECT_EQ(song.GlobalVolume, 255);
  EXPECT_EQ(song.ChannelCount, 6);  // the widest pattern
  EXPECT_EQ(song.SongLength, 3);
  EXPECT_EQ(song.OrderPattern(1), 1);
  EXPECT_EQ(song.OrderPattern(2), 2);
  EXPECT_EQ(song.OrderPattern(3), 1);
  EXPECT_EQ(song.OrderPattern(200), 1);  // every later position names pattern 1
  EXPECT_EQ(song.FindPattern(2)->RowCount(), 32);
  EXPECT_EQ(song.FindPattern(2)->TrackNumber(6), 10);  // tracks run on: 4, then 6
  const NoteCell cell = Cell(song, 2, 32, 6);
  EXPECT_EQ(cell.Period, 428);  // note 13: C of octave 2
  EXPECT_EQ(cell.Sample, 2);
  EXPECT_EQ(cell.Volume, 0);
  const SampleHeader* first = song.FindSampleHeader(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Length, 3000);
  EXPECT_EQ(first->LoopStart, 100);
  EXPECT_EQ(first->LoopLength, 2000);
  EXPECT_EQ(first->Volume, 40);
  EXPECT_EQ(first->PitchBase, 8192);
  EXPECT_EQ(first->At(2999), static_cast<int8_t>(2999 * 7));
  EXPECT_TRUE(mem::ObjectMemory().Contains(first->Data));  // sample data from the main heap
  EXPECT_EQ(song.FindSample(2)->NameText(), "second" + std::string(16, ' '));
  EXPECT_EQ(song.FindSampleHeader(2)->At(9), static_cast<int8_t>(9 * 7));
}

// A refused chunk ends the walk: what came before stays, the song loads.
TEST_F(OktTest, ChunksThatStopTheWalkAndChunksPassedOver) {
  // The "PBOD" sizes sit just outside the limits. The body is a two-byte row count and four bytes
  // a cell, so one row of one channel takes 6 bytes, and 64 rows of 8 channels take 2 + 64 * 8 * 4
  // = 2050.
  struct Case {
    const char* what;
    OktChunk chunk;
    bool walk_goes_on;
  } cases[] = {
      {"unknown name", {"XYZW", std::vector<uint8_t>(13, 7)}, true},
      {"SLEN of any length", {"SLEN", std::vector<uint8_t>(5, 0)}, true},
      {"CMOD of 8", {"CMOD", std::vector<uint8_t>(8, 0)}, true},
      {"CMOD of 6", {"CMOD", std::vector<uint8_t>(6, 0)}, false},
      {"SPEE of 4", {"SPEE", {0, 0, 0, 5}}, false},
      {"PLEN of 3", {"PLEN", {0, 1, 0}}, false},
      {"SAMP of 33", {"SAMP", std::vector<uint8_t>(33, 0)}, false},
      {"PBOD of 5", {"PBOD", std::vector<uint8_t>(5, 0)}, false},
      {"PBOD of 2051", {"PBOD", std::vector<uint8_t>(2051, 0)}, false},
      {"PBOD of 0 rows", {"PBOD", {0, 0, 0, 0, 0, 0}}, false},
      {"PBOD of 65 rows", {"PBOD", std::vector<uint8_t>{0, 65, 0, 0, 0, 0}}, false},
      {"PBOD of 9 channels",
       {"PBOD",
        [] {
          // One row of nine cells, 38 bytes in all: the size is within bounds and only the channel
          // count is too high.
          auto b = Big16(1);
          b.resize(2 + 9 * 4, 0);
          return b;
        }()},
       false},
  };
  for (const auto& c : cases) {
    OktDescription okt = SmallOkt(100);
    okt.speed = 5;
    // After the speed and before the last chunk, the sample data: a walk
    // that stops there keeps the speed and has no sample data.
    std::vector<OktChunk> chunks = player::OktChunks(okt);
    chunks.insert(chunks.end() - 1, c.chunk);
    Song song;
    Load(song, chunks);
    SCOPED_TRACE(c.what);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.InitialSpeed, 5);
    // The header comes from the sample directory, which precedes the inserted chunk, so it exists
    // in both cases. Only its Data pointer tells whether the walk reached the sample data.
    const SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Data != nullptr, c.walk_goes_on);
  }
}

// Lengths are unsigned and checked against the rest of the file: a chunk
// running past the end, or with the top bit set, ends the walk at once.
TEST_F(OktTest, ChunkLengthsPastTheEnd) {
  // The last three have the top bit set. Read as signed, 0xFFFFFFF8 is -8, which would step back
  // over the 8-byte chunk head and read the same chunk forever.
  for (const uint32_t length : {5000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF8u, 0xFFFFFFFFu}) {
    OktDescription okt = SmallOkt(100);
    std::vector<OktChunk> chunks = player::OktChunks(okt);
    // The third member replaces the length written in the chunk head; the content stays 16 bytes.
    chunks.insert(chunks.end() - 1, OktChunk{"JUNK", std::vector<uint8_t>(16, 1), length});
    Song song;
    Load(song, chunks);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded) << length;
    // The pattern came before the bad chunk and is kept.
    EXPECT_EQ(song.ChannelCount, 4) << length;
    EXPECT_EQ(song.FindSampleHeader(1)->Data, nullptr) << length;
  }
}

TEST_F(OktTest, SongLengthAndOrders) {
  struct Case {
    std::vector<uint8_t> plen;
    uint16_t length;
  } cases[] = {{Big16(3), 3}, {Big16(256), 256}, {Big16(257), 256}, {Big16(65535), 256}};
  // The song length is capped at 256 orders. "PATT" is read independently of it: even with a
  // length of 3, position 4 shows its own byte, and position 5, past the four bytes given, names
  // pattern 1.
  for (const auto& c : cases) {
    std::vector<OktChunk> chunks = {{"PLEN", c.plen}, {"PATT", {0, 1, 0, 255}}};
    Song song;
    Load(song, chunks);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.SongLength, c.length);
    EXPECT_EQ(song.OrderPattern(1), 1);
    EXPECT_EQ(song.OrderPattern(2), 2);
    EXPECT_EQ(song.OrderPattern(3), 1);
    EXPECT_EQ(song.OrderPattern(4), 0);  // 255 + 1 wraps to "none"
    EXPECT_EQ(song.OrderPattern(5), 1);
    EXPECT_EQ(song.ChannelCount, 0);  // no "PBOD"
  }
}

// 1 to 8 channels, each cell read at its own place.
TEST_F(OktTest, PatternsOfEveryWidth) {
  // No "CMOD" is in the file, so the width must follow from the size of the body: 770 bytes with
  // 64 rows give (770 - 2) / (64 * 4) = 3 channels.
  for (uint8_t channels = 1; channels <= 8; ++channels) {
    OktPattern pattern(channels, 64);
    // Neighbouring cells get different notes, all within 1 to 36, and the sample number marks the
    // channel, so a wrong row stride shows up.
    for (int row = 0; row < 64; ++row)
      for (int c = 0; c < channels; ++c)
        pattern.At(row, c) = {static_cast<uint8_t>(1 + (row + c) % 36), static_cast<uint8_t>(c), 0,
                              0};
    OktDescription okt;
    okt.patterns = {pattern};
    Song song;
    // Index 6 relies on the order in which OktChunks lists its chunks: the first pattern body
    // stands there.
    Load(song, {{"PATT", {0}}, {"PBOD", player::OktChunks(okt)[6].content}});
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    ASSERT_EQ(song.ChannelCount, channels);
    for (int row : {0, 17, 63})
      for (int c = 0; c < channels; ++c) {
        const NoteCell cell =
            Cell(song, 1, static_cast<uint16_t>(row + 1), static_cast<uint8_t>(c + 1));
        EXPECT_EQ(cell.Period, player::OktPeriods[(row + c) % 36])
            << int{channels} << " " << row << " " << c;
        EXPECT_EQ(cell.Sample, c + 1);
      }
    // One entry more than the tracks in use, as track numbers start at 1.
    EXPECT_EQ(song.Tracks.Count(), channels + 1);
  }
}

TEST_F(OktTest, Cells) {
  struct Case {
    OktCell cell;
    uint16_t period;
    uint8_t sample, effect, param;
  } cases[] = {
      {{0, 5, 0, 0}, 0, 0, 0, 0},         {{1, 0, 0, 0}, 856, 1, 0, 0},
      {{36, 9, 0, 0}, 113, 10, 0, 0},     {{37, 2, 0, 0}, 0, 0, 0, 0},
      {{255, 2, 0, 0}, 0, 0, 0, 0},       {{0, 0, 1, 0x12}, 0, 0, 3, 0x12},
      {{0, 0, 2, 0x12}, 0, 0, 2, 0x12},   {{0, 0, 10, 0x37}, 0, 0, 33, 0x37},
      {{0, 0, 11, 0x37}, 0, 0, 34, 0x37}, {{0, 0, 15, 1}, 0, 0, 17, 1},
      {{0, 0, 27, 3}, 0, 0, 26, 3},       {{0, 0, 28, 4}, 0, 0, 16, 4},
      {{0, 0, 31, 0x40}, 0, 0, 13, 0x40}, {{0, 0, 31, 0x45}, 0, 0, 11, 0x05},
      {{0, 0, 31, 0x55}, 0, 0, 28, 5},    {{0, 0, 31, 0x65}, 0, 0, 11, 0x50},
      {{0, 0, 31, 0x7A}, 0, 0, 27, 0x0A}, {{0, 0, 31, 0x80}, 0, 0, 0, 0},
      {{0, 0, 13, 5}, 0, 0, 35 + 13, 5},  {{0, 0, 30, 5}, 0, 0, 35 + 30, 5},  // kept, unplayed
  };
  for (const auto& c : cases) {
    OktDescription okt = SmallOkt(0);
    okt.patterns[0].At(5, 2) = c.cell;
    Song song;
    Load(song, okt);
    const NoteCell cell = Cell(song, 1, 6, 3);
    SCOPED_TRACE(testing::Message()
                 << int{c.cell.note} << "/" << int{c.cell.effect} << "/" << int{c.cell.param});
    EXPECT_EQ(cell.Period, c.period);
    EXPECT_EQ(cell.Sample, c.sample);
    EXPECT_EQ(cell.Effect, c.effect);
    EXPECT_EQ(cell.Parameter, c.param);
  }
}

TEST_F(OktTest, PositionJumpCutsThePattern) {
  OktDescription okt = SmallOkt(0);
  // The parameter is read as two decimal digits and moved to orders counted from 1: 0x12 is 12,
  // then 13. Row 10 becomes the last row, which leaves 11.
  okt.patterns[0].At(10, 1) = {0, 0, 25, 0x12};
  // By itself this jump would leave 21 rows; the smaller count from row 10 must stand.
  okt.patterns[0].At(20, 2) = {0, 0, 25, 0x00};  // later: no longer cut
  Song song;
  Load(song, okt);
  const NoteCell cell = Cell(song, 1, 11, 2);
  EXPECT_EQ(cell.Effect, 12);
  EXPECT_EQ(cell.Parameter, 13);
  EXPECT_EQ(song.FindPattern(1)->RowCount(), 11);
}

// Directory lengths 100, 0, 50: the data chunks go to samples 1 and 3, and
// a third has nobody left to take it.
TEST_F(OktTest, SampleDataGoesToTheSamplesThatHaveALength) {
  OktDescription okt = SmallOkt(100);
  okt.samples.push_back({"empty", {}});
  okt.samples.push_back({"third", Ramp(50)});
  std::vector<OktChunk> chunks = player::OktChunks(okt);
  // If this chunk replaced sample 3, that sample's length would become 30; the surplus data must
  // be passed over without changing the status.
  chunks.push_back({"SBOD", std::vector<uint8_t>(30, 9)});
  Song song;
  Load(song, chunks);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FindSampleHeader(1)->Length, 100);
  EXPECT_EQ(song.FindSampleHeader(2), nullptr);
  EXPECT_EQ(song.FindSampleHeader(3)->Length, 50);
  EXPECT_EQ(song.FindSampleHeader(3)->At(49), static_cast<int8_t>(49 * 7));
}

// A second directory starts again at sample 1; data already read goes.
TEST_F(OktTest, SecondDirectoryRestartsAtSampleOne) {
  OktDescription okt = SmallOkt(100);
  std::vector<OktChunk> chunks = player::OktChunks(okt);
  OktDescription other;
  other.samples.push_back({"renamed", {}});
  // A length without data: the directory promises 40 bytes that no chunk delivers.
  other.samples[0].length = 40;
  other.samples[0].volume = 20;
  // Index 1 is the sample directory in the order OktChunks uses. It follows the first sample's
  // data, which it must discard.
  chunks.push_back(player::OktChunks(other)[1]);
  Song song;
  Load(song, chunks);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  const SampleHeader* header = song.FindSampleHeader(1);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Length, 40);
  EXPECT_EQ(header->Volume, 20);
  EXPECT_EQ(header->Data, nullptr);
  EXPECT_EQ(song.FindSample(1)->NameText(), "renamed" + std::string(15, ' '));
}

// The data chunk sets the length; the directory's loop is kept inside it.
TEST_F(OktTest, SampleDataSetsTheLengthAndKeepsTheLoopInside) {
  // The directory says 1000 bytes, so each of these loops fits until the data arrives, except the
  // one of 65534. With 500 bytes, 200 + 400 passes the end and the length is cut to 300; the start
  // stays, unlike in the MOD loader. With 100 bytes the start itself lies outside and the loop is
  // dropped.
  struct Case {
    size_t data;
    uint32_t loop_start, loop_length;
    int32_t start, length;
  } cases[] = {
      // clang-format off
      {1000, 200, 400, 200, 400},
      {500, 200, 400, 200, 300},
      {100, 200, 400, 0, 0},
      {70000, 0, 65534, 0, 65534},
      {200000, 0, 0, 0, 0},  // beyond the model's three blocks: the first 196,560 bytes
      // clang-format on
  };
  for (const auto& c : cases) {
    OktDescription okt = SmallOkt(c.data);
    // Must differ from the data size in most cases, or the test could not tell which of the two
    // sets the length.
    okt.samples[0].length = 1000;  // the directory's length, not the data's
    okt.samples[0].loop_start = c.loop_start;
    okt.samples[0].loop_length = c.loop_length;
    Song song;
    Load(song, okt);
    const SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr) << c.data;
    // Longer data is cut, not refused: 200000 bytes keep the first 196560, and the song still
    // loads.
    const auto kept = static_cast<int32_t>(std::min<size_t>(c.data, player::MaxSampleBytes));
    EXPECT_EQ(header->Length, kept) << c.data;
    EXPECT_EQ(header->LoopStart, c.start) << c.data;
    EXPECT_EQ(header->LoopLength, c.length) << c.data;
    // Longer than one block: every byte is there.
    EXPECT_EQ(header->At(static_cast<uint32_t>(kept - 1)), static_cast<int8_t>((kept - 1) * 7))
        << c.data;
  }
}

TEST_F(OktTest, HalvingOnlyWhenTheSettingIsOn) {
  player_test::ExpectHalvingOnlyWhenTheSettingIsOn([&](Song& song) { Load(song, SmallOkt(10000)); },
                                                   8192);
}

}  // namespace
