// The STM loader: header fields, the song length around order entries of
// 99, cells, loops, long samples, statuses and halving.
#include <gtest/gtest.h>

#include <string>

#include "player/writers/stm_writer.h"
#include "player/period_tables.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace {

using player::FormatCode;
using player::LoadStatus;
using player::NoteCell;
using player::SampleHeader;
using player::Song;
using player::StmCell;
using player::StmDescription;
using player::StmInstrument;
using player_test::Cell;
using player_test::LoadTest;
using player_test::Ramp;

// Each test describes a module, has WriteStm turn it into file bytes, loads those from the scratch
// drive through Song::Load and reads the Song back. StmDescription counts patterns, rows and
// channels from 0 while Song counts them from 1, so At(63, 3) in a description is row 64, channel
// 4 in Cell.
class StmTest : public LoadTest {
 protected:
  // Takes raw bytes so a test can cut or damage a written file before the load. The extension does
  // not pick the loader: the short-file test loads an STM under a .MOD name.
  void Load(Song& song, const std::vector<uint8_t>& bytes) { LoadFile(song, "SONG.STM", bytes); }
  void Load(Song& song, const StmDescription& stm) { Load(song, player::WriteStm(stm)); }
};

// One pattern, orders {0}, instrument 1 a ramp of `bytes`.
StmDescription SmallStm(size_t bytes = 64) {
  StmDescription stm;
  stm.title = "stm fixture";
  stm.orders = {0};
  stm.patterns.emplace_back();
  // With 0 bytes the instrument list stays empty, so instrument 1 has no sample.
  if (bytes > 0) stm.instruments.push_back({"RAMP.SMP", Ramp(bytes)});
  return stm;
}

TEST_F(StmTest, HeaderFieldsAndSampleAfterThePatterns) {
  StmDescription stm = SmallStm(3000);
  stm.speed = 6;
  stm.global_volume = 32;
  stm.patterns.emplace_back();
  // The song starts on the second pattern, so a loader that ignored the order list would fail the
  // checks below. Orders are stored plus one: {1, 0} becomes 2, 1.
  stm.orders = {1, 0};
  stm.instruments[0].volume = 70;  // above 64: 64
  stm.instruments[0].middle_c_hz = 8363;
  stm.instruments.push_back({"SECOND.SMP", Ramp(10)});
  // The note byte holds the octave in its high four bits and the semitone in its low four: 0x24 is
  // octave 2, semitone 4, entry 2 * 12 + 4 = 28 of PeriodTable.
  stm.patterns[1].At(63, 3) = {0x24, 2, 40, 0, 0};
  Song song;
  Load(song, stm);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.FormatCode, FormatCode::Stm);
  EXPECT_EQ(song.TitleText(), "stm fixture         ");
  EXPECT_EQ(song.InitialSpeed, 6);
  EXPECT_EQ(song.InitialTempo, 125);
  // Four times the file's value: 32 * 4 = 128.
  EXPECT_EQ(song.GlobalVolume, 128);
  EXPECT_EQ(song.ChannelCount, 4);
  EXPECT_EQ(song.TickZeroEffects, 1);
  EXPECT_EQ(song.RestartOrder, 1);
  EXPECT_EQ(song.SongLength, 2);
  EXPECT_EQ(song.OrderPattern(1), 2);
  EXPECT_EQ(song.OrderPattern(2), 1);
  const NoteCell cell = Cell(song, 1, 64, 4);
  EXPECT_EQ(cell.Period, player::PeriodTable[2 * 12 + 4]);
  EXPECT_EQ(cell.Sample, 2);
  // A cell's volume is stored plus one, which leaves 0 free to mean that the cell sets no volume.
  EXPECT_EQ(cell.Volume, 41);
  const SampleHeader* first = song.FindSampleHeader(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Length, 3000);
  EXPECT_EQ(first->Volume, 64);
  EXPECT_EQ(first->PitchBase, 8448);
  // The instrument's middle C rate lands in PitchRate; PitchBase stays at 8448 whatever the
  // instrument says.
  EXPECT_EQ(first->PitchRate, 8363);
  EXPECT_FALSE(first->Loops());
  // The last byte of the sample, so a read that stops short shows here.
  EXPECT_EQ(first->At(2999), static_cast<int8_t>(2999 * 7));
  const SampleHeader* second = song.FindSampleHeader(2);
  ASSERT_NE(second, nullptr);  // data follows the first with no padding
  // The first sample's 3000 bytes are not a multiple of 16, so rounding its size up to a paragraph
  // would shift this ramp and change the value from 63.
  EXPECT_EQ(second->At(9), static_cast<int8_t>(9 * 7));
  EXPECT_EQ(song.FindSample(2)->NameText(), "SECOND.SMP    ");
  EXPECT_EQ(song.FindSampleHeader(3), nullptr);
  EXPECT_EQ(song.Samples.Count(), 32);
}

TEST_F(StmTest, GlobalVolumeAndSpeedBytes) {
  struct Case {
    uint8_t global_volume, stored;
    // The volume is limited to 63 before it is multiplied by 4, so 63, 64 and 200 all give 252,
    // which still fits a byte. A speed of 0 passes through unchanged.
    uint8_t speed, initial_speed;
  } cases[] = {{64, 252, 6, 6}, {63, 252, 0, 0}, {0, 0, 15, 15}, {200, 252, 3, 3}};
  for (const Case& c : cases) {
    StmDescription stm = SmallStm();
    stm.global_volume = c.global_volume;
    stm.speed = c.speed;
    Song song;
    Load(song, stm);
    EXPECT_EQ(song.GlobalVolume, c.stored) << int{c.global_volume};
    EXPECT_EQ(song.InitialSpeed, c.initial_speed) << int{c.speed};
  }
}

TEST_F(StmTest, SongLengthIsTheLastPositionBelow99) {
  struct Case {
    const char* what;
    std::vector<uint8_t> orders;  // then 99 up to 128
    uint16_t length;
    // Each entry is the file's byte plus one, marks included: 99 becomes 100 and 120 becomes 121.
    // A mark inside the song keeps its position, because a later entry below 99 still extends the
    // length past it.
    std::vector<uint8_t> song_orders;  // the first positions as stored
  } cases[] = {
      {"one position", {0}, 1, {1}},
      {"99 inside the song",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0},
       12,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 100, 1, 1}},
      {"98 counts", {0, 98}, 2, {1, 99}},
      {"marks above 99 inside", {0, 120, 0}, 3, {1, 121, 1}},
      {"no position", {}, 0, {0}},
      {"all 128", std::vector<uint8_t>(128, 0), 128, {1}},
  };
  for (const auto& c : cases) {
    StmDescription stm = SmallStm();
    stm.orders = c.orders;
    Song song;
    Load(song, stm);
    // Orders 98 and 120 name patterns the file does not hold, and the load still succeeds.
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded) << c.what;
    EXPECT_EQ(song.SongLength, c.length) << c.what;
    for (size_t i = 0; i < c.song_orders.size(); ++i)
      EXPECT_EQ(song.OrderPattern(static_cast<uint16_t>(i + 1)), c.song_orders[i])
          << c.what << " " << i;
    // Positions past the length read as 0, even where the file holds 99 there. For the full list
    // this asks for position 129, one past the table.
    EXPECT_EQ(song.OrderPattern(c.length + 1), 0) << c.what;
  }
}

TEST_F(StmTest, VolumeOfACell) {
  struct Case {
    // Up to 63 the stored byte is the volume plus one. 64 is held at 64, the same byte as 63
    // gives, and from 65 up the cell sets no volume.
    uint8_t volume, stored;
  } cases[] = {{0, 1}, {40, 41}, {63, 64}, {64, 64}, {65, 0}, {127, 0}};
  for (const Case& c : cases) {
    StmDescription stm = SmallStm();
    stm.patterns[0].At(5, 1) = {0x30, 1, c.volume, 0, 0};
    Song song;
    Load(song, stm);
    EXPECT_EQ(Cell(song, 1, 6, 2).Volume, c.stored) << int{c.volume};
  }
}

// PeriodTable has seven octaves: octave 7 and notes above 11 give no note,
// the instrument stays.
TEST_F(StmTest, NotesOutsideThePeriodTableGiveNoNote) {
  struct Case {
    uint8_t note;
    // 0x6B is the last note with a period: 6 * 12 + 11 = 83, the end of the 84 entries. 0x0C has a
    // valid octave but semitone 12; without its own check it would read entry 12, the first note
    // of octave 1.
    uint16_t period;
  } cases[] = {{0x00, 1712}, {0x6B, 14}, {0x70, 0}, {0x7B, 0}, {0x0C, 0}, {0xFE, 0}};
  for (const Case& c : cases) {
    StmDescription stm = SmallStm();
    // Instrument 3 has no sample in this song, yet its number must survive in the cell. Volume 65
    // sets none.
    stm.patterns[0].At(0, 0) = {c.note, 3, 65, 0, 0};
    Song song;
    Load(song, stm);
    const NoteCell cell = Cell(song, 1, 1, 1);
    EXPECT_EQ(cell.Period, c.period) << std::hex << int{c.note};
    EXPECT_EQ(cell.Sample, 3) << std::hex << int{c.note};
  }
}

TEST_F(StmTest, CommandsAndTheRowsTheyCut) {
  struct Case {
    uint8_t command, param;
    // Most parameters pass unchanged. Command 0 drops its parameter, command 1 keeps the high four
    // bits (0x60 gives 6), and command 2 turns an order counted from 0 into one counted from 1 (3
    // gives 4).
    uint8_t effect, stored;
    uint8_t rows;  // of the pattern, the command being on row 20
  } cases[] = {
      {0, 0x00, 0, 0, 64},      {0, 0x37, 0, 0, 64},     {1, 0x60, 16, 6, 64},
      {2, 0x03, 12, 4, 20},     {3, 0x00, 14, 0, 20},    {4, 0x0F, 11, 0x0F, 64},
      {5, 0x12, 3, 0x12, 64},   {6, 0x34, 2, 0x34, 64},  {7, 0x20, 4, 0x20, 64},
      {8, 0x44, 5, 0x44, 64},   {9, 0x11, 44, 0x11, 64}, {10, 0x37, 1, 0x37, 64},
      {15, 0x01, 50, 0x01, 64},
  };
  for (const Case& c : cases) {
    StmDescription stm = SmallStm();
    // Note 255 is outside the period table, instrument 0 names none and volume 65 sets none, so
    // the command stands alone in the cell.
    stm.patterns[0].At(19, 2) = {255, 0, 65, c.command, c.param};
    Song song;
    Load(song, stm);
    const NoteCell cell = Cell(song, 1, 20, 3);
    EXPECT_EQ(cell.Effect, c.effect) << int{c.command};
    EXPECT_EQ(cell.Parameter, c.stored) << int{c.command};
    // Commands 2 and 3 end the pattern at their own row, which stays as its last: index 19 leaves
    // 20 rows.
    EXPECT_EQ(song.FindPattern(1)->RowCount(), c.rows) << int{c.command};
  }
}

TEST_F(StmTest, LoopsOfInstruments) {
  struct Case {
    const char* what;
    uint16_t loop_start, loop_end;
    // The end is limited to the sample's 2000 bytes before the start is subtracted: 1000 to 4000
    // gives 2000 - 1000 = 1000. The pair 0 and 0xFFFF has to be caught before that limit, or it
    // would become a loop over the whole sample.
    int32_t start, length;
  } cases[] = {
      {"0 and 0xFFFF: none", 0, 0xFFFF, 0, 0},     {"0 to 1000", 0, 1000, 0, 1000},
      {"100 to 2000", 100, 2000, 100, 1900},       {"end past the sample", 1000, 4000, 1000, 1000},
      {"end below start", 1500, 1000, 0, 0},       {"end at start", 1000, 1000, 0, 0},
      {"start past the sample", 3000, 4000, 0, 0},
  };
  for (const auto& c : cases) {
    StmDescription stm = SmallStm(2000);
    stm.instruments[0].loop_start = c.loop_start;
    stm.instruments[0].loop_end = c.loop_end;
    Song song;
    Load(song, stm);
    const SampleHeader* header = song.FindSampleHeader(1);
    ASSERT_NE(header, nullptr) << c.what;
    EXPECT_EQ(header->LoopStart, c.start) << c.what;
    EXPECT_EQ(header->LoopLength, c.length) << c.what;
  }
}

// 65,521..65,535 bytes need a second block, as MOD samples do.
TEST_F(StmTest, SampleOfTwoBlocks) {
  StmDescription stm = SmallStm(65535);
  // Its data follows the long sample in the file, so it reads correctly only if both blocks
  // together consumed exactly 65,535 bytes.
  stm.instruments.push_back({"AFTER", Ramp(16)});
  Song song;
  Load(song, stm);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  const SampleHeader* header = song.FindSampleHeader(1);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Length, 65535);
  ASSERT_NE(header->DataHigh, nullptr);
  // The last byte of the first block, which holds 65,520; index 65534 below is the last byte of
  // the second.
  EXPECT_EQ(header->At(65519), static_cast<int8_t>(65519 * 7));
  EXPECT_EQ(header->At(65534), static_cast<int8_t>(65534 * 7));
  EXPECT_EQ(song.FindSampleHeader(2)->At(15), static_cast<int8_t>(15 * 7));
}

TEST_F(StmTest, StatusesOfShortAndForeignFiles) {
  {
    // Ends inside the second pattern: the first stays, no sample data.
    StmDescription stm = SmallStm(3000);
    stm.patterns.emplace_back();
    stm.patterns[0].At(0, 0) = {0x20, 1, 65, 0, 0};
    std::vector<uint8_t> bytes = player::WriteStm(stm);
    // The header takes 1168 bytes and a pattern 64 rows * 4 channels * 4 bytes = 1024, so 500
    // bytes of the second pattern remain.
    bytes.resize(1168 + 1024 + 500);
    Song song;
    Load(song, bytes);
    EXPECT_EQ(song.LoadStatus, LoadStatus::Truncated);
    EXPECT_EQ(Cell(song, 1, 1, 1).Period, player::PeriodTable[24]);
    ASSERT_NE(song.FindSampleHeader(1), nullptr);
    // The header exists without data after such a load, so finding a header does not mean there
    // are bytes to read.
    EXPECT_EQ(song.FindSampleHeader(1)->Data, nullptr);
  }
  {
    // Ends inside the sample data: a read error.
    std::vector<uint8_t> bytes = player::WriteStm(SmallStm(3000));
    bytes.resize(bytes.size() - 1);
    Song song;
    Load(song, bytes);
    EXPECT_EQ(song.LoadStatus, LoadStatus::ReadError);
  }
  {
    // Without the signature the file is not STM's.
    std::vector<uint8_t> bytes = player::WriteStm(SmallStm(3000));
    // The signature starts right after the 20 bytes of the title.
    bytes[20] = '?';
    Song song;
    Load(song, bytes);
    EXPECT_NE(song.FormatCode, FormatCode::Stm);
  }
}

TEST_F(StmTest, HalvingOnlyWhenTheSettingIsOn) {
  player_test::ExpectHalvingOnlyWhenTheSettingIsOn(
      [&](Song& song) {
        StmDescription stm = SmallStm(10000);
        stm.instruments.push_back({"SHORT", Ramp(100)});
        Load(song, stm);
        // A failed ASSERT here leaves just this lambda; the helper still goes on to its own checks
        // of sample 1.
        ASSERT_NE(song.FindSampleHeader(2), nullptr);
        EXPECT_EQ(song.FindSampleHeader(2)->Length, 100);  // too short to halve
      },
      8448);
}

}  // namespace
