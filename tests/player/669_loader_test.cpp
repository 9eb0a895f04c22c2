// The 669 loader: header fields, the tempo and break lists, cells, samples
// (unsigned data in every block, loops, lengths the model cannot hold),
// statuses and halving.
#include <gtest/gtest.h>

#include <string>

#include "player/writers/669_writer.h"
#include "player/period_tables.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace {

using player::Cell669;
using player::Description669;
using player::FormatCode;
using player::LoadStatus;
using player::NoteCell;
using player::SampleHeader;
using player::Song;
using player_test::Cell;
using player_test::LoadTest;
using player_test::Ramp;

// Descriptions are turned into file bytes first, so both overloads take the same path through the
// loader. Tests that need a damaged file build the bytes themselves and use the first one. The
// fixed file name matters, as the song's title is taken from it.
class Format669Test : public LoadTest {
 protected:
  void Load(Song& song, const std::vector<uint8_t>& bytes) { LoadFile(song, "TUNE.669", bytes); }
  void Load(Song& song, const Description669& module) { Load(song, player::Write669(module)); }
};

// The smallest useful module: one empty pattern, played once, and one sample unless the size is 0.
// Byte i of the ramp is expected back as i * 7 cut to a signed byte, which lets a test check any
// position without keeping the data.
Description669 Small669(size_t bytes = 64) {
  Description669 module;
  module.message = "a fixture";
  module.orders = {0};
  module.patterns.emplace_back();
  if (bytes > 0) module.samples.push_back({"RAMP.SAM", Ramp(bytes)});
  return module;
}

// Numbers count from 0 in the description and from 1 in the song. Orders {1, 0, 1} thus read back
// as patterns 2, 1, 2, loop position 1 becomes restart order 2, and sample 1 becomes sample 2.
TEST_F(Format669Test, HeaderFieldsOrdersAndSpeeds) {
  Description669 module = Small669(3000);
  module.patterns.emplace_back();
  module.orders = {1, 0, 1};
  module.tempos = {4, 0, 6};
  module.loop = 1;
  module.samples.push_back({"SECOND.SAM", Ramp(10)});
  // The last row and last channel, so a wrong row or channel stride would miss this cell. It is
  // read back below as row 64, channel 8.
  module.patterns[1].At(63, 7) = {24, 1, 15, 255};
  Song song;
  Load(song, module);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FormatCode, FormatCode::Composer669);
  EXPECT_EQ(song.TitleText(), "TUNE");  // the file's name, not its message
  EXPECT_EQ(song.InitialSpeed, 4);
  EXPECT_EQ(song.InitialTempo, 80);
  EXPECT_EQ(song.GlobalVolume, 255);
  EXPECT_EQ(song.ChannelCount, 8);
  EXPECT_EQ(song.TickZeroEffects, 0);
  EXPECT_EQ(song.SongLength, 3);
  EXPECT_EQ(song.RestartOrder, 2);
  EXPECT_EQ(song.OrderPattern(1), 2);
  EXPECT_EQ(song.OrderPattern(2), 1);
  // An order past the song's length reads as 0, which is no pattern, as patterns count from 1.
  EXPECT_EQ(song.OrderPattern(4), 0);
  EXPECT_EQ(song.OrderSpeed(1), 4);
  EXPECT_EQ(song.OrderSpeed(2), 0);
  EXPECT_EQ(song.OrderSpeed(3), 6);
  EXPECT_EQ(song.OrderSpeed(4), 4);  // the writer's filler: the list is kept whole
  const NoteCell cell = Cell(song, 1, 64, 8);
  EXPECT_EQ(cell.Period, 428);  // note 24
  EXPECT_EQ(cell.Sample, 2);
  EXPECT_EQ(cell.Volume, 64);
  const SampleHeader* first = song.FindSampleHeader(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Length, 3000);
  EXPECT_EQ(first->Volume, 64);
  EXPECT_EQ(first->PitchBase, 8192);
  EXPECT_EQ(first->PitchRate, 8192);
  // 2999 * 7 = 20993, which is 1 modulo 256, so the last byte must read 1 once it has been made
  // signed.
  EXPECT_EQ(first->At(2999), static_cast<int8_t>(2999 * 7));  // unsigned in the file
  EXPECT_EQ(song.FindSampleHeader(2)->At(9), static_cast<int8_t>(9 * 7));
  // The name comes back padded with spaces to 13 characters.
  EXPECT_EQ(song.FindSample(2)->NameText(), "SECOND.SAM   ");
}

// With three orders, loop positions 0 to 2 are valid and 3 is the first one outside. Position 2
// gives restart order 3, while 3 and 127 both fall back to order 1.
TEST_F(Format669Test, LoopPositionBeyondTheSongRestartsAtTheFirst) {
  struct Case {
    uint8_t loop;
    uint16_t restart;
  } cases[] = {{0, 1}, {2, 3}, {3, 1}, {127, 1}};
  for (const Case& c : cases) {
    Description669 module = Small669();
    module.orders = {0, 0, 0};
    module.loop = c.loop;
    Song song;
    Load(song, module);
    EXPECT_EQ(song.RestartOrder, c.restart) << int{c.loop};
  }
}

// The break list gives each pattern's last row; the cells hold 64.
TEST_F(Format669Test, PatternLengthFromTheBreakList) {
  // The row count is the last row plus one, held to 64: 31 gives 32 rows, 63 gives 64, and 64 or
  // 200 still give 64.
  struct Case {
    uint8_t last_row, rows;
  } cases[] = {{31, 32}, {0, 1}, {63, 64}, {64, 64}, {200, 64}};
  for (const Case& c : cases) {
    Description669 module = Small669();
    module.patterns[0].last_row = c.last_row;
    module.patterns[0].At(0, 0) = {12, 0, 4, 0x0F};  // command 0 with value 15: a slide, no cut
    Song song;
    Load(song, module);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.FindPattern(1)->RowCount(), c.rows) << int{c.last_row};
  }
}

// Volumes 0 to 15 spread over 1 to 64. The expected values fit 1 + v * 63 / 15 rounded: 7 gives
// 30.4, so 30, and 8 gives 34.6, so 35. Volume 0 becomes 1, which keeps it apart from the 0 of an
// empty cell. Note 254 sets the volume alone and 255 sets nothing; in both the sample number 9
// must be ignored.
TEST_F(Format669Test, VolumesAndSampleNumbers) {
  struct Case {
    Cell669 cell;
    uint8_t sample;
    uint16_t period;
    uint8_t volume;
  } cases[] = {
      {{24, 0, 0, 255}, 1, 428, 1},    {{24, 17, 15, 255}, 18, 428, 64},
      {{0, 63, 7, 255}, 64, 1712, 30}, {{63, 5, 8, 255}, 6, player::PeriodTable[63], 35},
      {{254, 9, 15, 255}, 0, 0, 64},   {{255, 9, 15, 255}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Description669 module = Small669();
    module.patterns[0].At(10, 3) = c.cell;
    Song song;
    Load(song, module);
    const NoteCell cell = Cell(song, 1, 11, 4);
    SCOPED_TRACE(int{c.cell.note});
    EXPECT_EQ(cell.Sample, c.sample);
    EXPECT_EQ(cell.Period, c.period);
    EXPECT_EQ(cell.Volume, c.volume);
  }
}

// The high four bits of the effect byte are the command and the low four its value: 0x15 is
// command 1 with value 5 and becomes effect 3, parameter 5. Command 3 leaves no effect but raises
// the period from 428 to 429, and without a note there is no period to raise. Command 4 puts its
// value in the high half of the parameter, so 0x43 gives 0x31, and with value 0 it is dropped.
TEST_F(Format669Test, Commands) {
  struct Case {
    uint8_t note;  // 255: none
    uint8_t effect_byte;
    uint16_t period;
    uint8_t effect, param;
  } cases[] = {
      {24, 0x03, 428, 2, 3},  {24, 0x15, 428, 3, 5},
      {24, 0x27, 428, 4, 7},  {24, 0x32, 429, 0, 0},
      {255, 0x32, 0, 0, 0},   {24, 0x43, 428, 5, 0x31},
      {24, 0x56, 428, 16, 6}, {24, 0x61, 428, 35 + 6, 1},
      {24, 0x40, 428, 0, 0},  // 35 + 6: kept, unplayed
      {24, 0xFF, 428, 0, 0},
  };
  for (const Case& c : cases) {
    Description669 module = Small669();
    module.patterns[0].At(2, 5) = {c.note, 0, 10, c.effect_byte};
    Song song;
    Load(song, module);
    const NoteCell cell = Cell(song, 1, 3, 6);
    SCOPED_TRACE(int{c.effect_byte});
    EXPECT_EQ(cell.Period, c.period);
    EXPECT_EQ(cell.Effect, c.effect);
    EXPECT_EQ(cell.Parameter, c.param);
    EXPECT_EQ(song.FindPattern(1)->RowCount(), 64);  // commands never cut a pattern
  }
}

// The loop end is exclusive, so with 2000 bytes an end of 2000 is still valid and gives 2000 - 100
// = 1900. One byte more drops the whole loop instead of shortening it, as does an end at or below
// the start.
TEST_F(Format669Test, Loops) {
  struct Case {
    const char* what;
    uint32_t loop_start, loop_end;
    int32_t start, length;
  } cases[] = {
      {"end past the length", 100, 2001, 0, 0}, {"end at the length", 100, 2000, 100, 1900},
      {"inside", 500, 1500, 500, 1000},         {"end at its start", 500, 500, 0, 0},
      {"end below its start", 900, 500, 0, 0},
  };
  for (const auto& c : cases) {
    Description669 module = Small669(2000);
    module.samples[0].loop_start = c.loop_start;
    module.samples[0].loop_end = c.loop_end;
    Song song;
    Load(song, module);
    const SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr) << c.what;
    EXPECT_EQ(header->LoopStart, c.start) << c.what;
    EXPECT_EQ(header->LoopLength, c.length) << c.what;
  }
}

// Data in two or three blocks is turned signed in each; a sample longer
// than the model holds keeps its first 196,560 bytes and the next sample
// still starts where the file has it.
TEST_F(Format669Test, LongSamples) {
  // 70000 bytes need a second block of 65520, and 200000 go past the 196560 that are kept, which
  // is three such blocks.
  for (const size_t bytes : {70000u, 200000u}) {
    Description669 module = Small669(bytes);
    module.samples[0].loop_start = 0;
    module.samples[0].loop_end = static_cast<uint32_t>(bytes);
    module.samples.push_back({"AFTER", Ramp(16)});
    Song song;
    Load(song, module);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded) << bytes;
    const SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr);
    const int32_t kept = static_cast<int32_t>(std::min<size_t>(bytes, player::MaxSampleBytes));
    EXPECT_EQ(header->Length, kept);
    // The loop end was valid against the file's length, so the loop is kept and shortened with the
    // sample, not dropped.
    EXPECT_EQ(header->LoopLength, kept);
    // 65519 and 65520 lie on either side of the first block border, where a block left unsigned or
    // read from the wrong place would show.
    for (const int32_t at : {0, 65519, 65520, 69999, kept - 1})
      EXPECT_EQ(header->At(static_cast<uint32_t>(at)), static_cast<int8_t>(at * 7))
          << bytes << " @" << at;
    // This fails if the loader does not step over the bytes of the first sample that it could not
    // keep.
    EXPECT_EQ(song.FindSampleHeader(2)->At(15), static_cast<int8_t>(15 * 7)) << bytes;
  }
}

// Sample data ends the file and a pattern takes 64 * 8 * 3 = 1536 bytes. Cutting the 3000 sample
// bytes and 1000 more therefore leaves 536 bytes of the second pattern. Running out within
// patterns is Truncated, within sample data ReadError.
TEST_F(Format669Test, StatusesOfShortFiles) {
  struct Case {
    const char* what;
    size_t cut;  // bytes taken off the end
    // Replaces the length written for the sample while the data stays as it is. As signed 32-bit
    // numbers, 0x7FFFFFF0 is hugely positive and 0xFFFFFFFF is -1, so the two cases cover both
    // ways a length check could go wrong.
    std::optional<uint32_t> length_field;
    LoadStatus status;
  } cases[] = {
      {"inside the second pattern", 3000 + 1000, std::nullopt, LoadStatus::Truncated},
      {"inside the sample data", 1, std::nullopt, LoadStatus::ReadError},
      {"length beyond the file", 0, 0x7FFFFFF0u, LoadStatus::ReadError},
      {"length of 2^32 - 1", 0, 0xFFFFFFFFu, LoadStatus::ReadError},
  };
  for (const auto& c : cases) {
    Description669 module = Small669(3000);
    module.patterns.emplace_back();
    module.samples[0].length = c.length_field;
    std::vector<uint8_t> bytes = player::Write669(module);
    bytes.resize(bytes.size() - c.cut);
    Song song;
    Load(song, bytes);
    EXPECT_EQ(song.LoadStatus, c.status) << c.what;
    // The format is set even when loading fails.
    EXPECT_EQ(song.FormatCode, FormatCode::Composer669) << c.what;
  }
}

// Halved after the conversion to signed.
TEST_F(Format669Test, HalvingOnlyWhenTheSettingIsOn) {
  // The helper gets the loading step as a callable, so it can load the same 10000-byte sample into
  // songs of its own. 8192 is the pitch value the header test expects for an unhalved sample.
  player_test::ExpectHalvingOnlyWhenTheSettingIsOn([&](Song& song) { Load(song, Small669(10000)); },
                                                   8192);
}

}  // namespace
