// S3M files that are damaged or push the format's limits: each loads what
// it can, with the status its damage gives, and never reads or writes past
// a buffer.
#include <gtest/gtest.h>

#include <vector>

#include "tests/player/s3m_fixture.h"

namespace {

using player::LoadStatus;
using player::NoteCell;
using player::S3mDescription;
using player::S3mNoteEntry;
using player::Song;
using player_test::S3mTest;
using player_test::SmallS3m;

uint16_t PeriodAt(const Song& song, uint16_t row, uint8_t channel = 1) {
  NoteCell cell;
  song.GetCell(1, row, channel, cell);
  return cell.Period;
}

// 300 row ends, with notes on rows 0, 63 and 200: the walk stops at the
// pattern's 64th row in both layouts.
TEST_F(S3mTest, MoreRowEndsThanThePatternHas) {
  for (bool early : {false, true}) {
    std::vector<uint8_t> packed = {0x20, 0x40, 1};
    for (int row = 0; row < 300; ++row) {
      packed.push_back(0);
      if (row == 62 || row == 199) packed.insert(packed.end(), {0x20, 0x50, 1});
    }
    S3mDescription s3m = SmallS3m(early);
    s3m.patterns[0].packed = packed;
    Song song;
    Load(song, s3m);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.FindPattern(1)->RowCount(), 64);
    EXPECT_EQ(PeriodAt(song, 1), early ? 107 : 428);  // the early layout adds 0x20 to notes
    EXPECT_NE(PeriodAt(song, 64), 0);
  }
}

struct PackedCase {
  const char* what;
  std::vector<uint8_t> packed;
  std::optional<uint16_t> length_word;
};

// Pattern data that ends inside an entry, or whose length word is below
// its own size, gives an empty or partial pattern and a playable song.
TEST_F(S3mTest, BrokenPackedData) {
  const PackedCase cases[] = {
      {"length word 0", {0x20, 0x40, 1, 0}, 0},
      {"length word 1", {0x20, 0x40, 1, 0}, 1},
      {"length word 2", {0x20, 0x40, 1, 0}, 2},
      {"entry cut by its length", {0xE0, 0x40}, std::nullopt},
      {"flags without their bytes", {0xE0}, std::nullopt},
  };
  for (const PackedCase& c : cases) {
    SCOPED_TRACE(c.what);
    S3mDescription s3m = SmallS3m();
    s3m.patterns[0].packed = c.packed;
    s3m.patterns[0].length_word = c.length_word;
    Song song;
    Load(song, s3m);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.FindPattern(1)->RowCount(), 64);
    EXPECT_EQ(PeriodAt(song, 1), 0);
    // Nothing names the instrument: it keeps no data.
    EXPECT_EQ(song.FindSampleHeader(1), nullptr);
  }
}

struct StatusCase {
  const char* what;
  void (*damage)(S3mDescription&);
  LoadStatus status;
};

// The pattern reader's stream errors leave a truncated song whose samples
// are not read; the sample reader's are read errors.
TEST_F(S3mTest, DamageGivesItsStatus) {
  const StatusCase cases[] = {
      {"pattern past the end",
       [](S3mDescription& s) {
         s.pattern_pointers = {{0, 0xFFFF}};
       },
       LoadStatus::Truncated},
      {"pattern longer than the file", [](S3mDescription& s) { s.patterns[0].length_word = 5002; },
       LoadStatus::Truncated},
      // The tables then run past the end: the header is not all there.
      {"65535 orders", [](S3mDescription& s) { s.order_count = 65535; }, LoadStatus::ReadError},
      {"instrument past the end",
       [](S3mDescription& s) {
         s.instrument_pointers = {{0, 0xFFFF}};
       },
       LoadStatus::ReadError},
      {"sample data past the end", [](S3mDescription& s) { s.instruments[0].length = 100000; },
       LoadStatus::ReadError},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.what);
    S3mDescription s3m = SmallS3m();
    c.damage(s3m);
    Song song;
    Load(song, s3m);
    EXPECT_EQ(song.LoadStatus, c.status);
    EXPECT_EQ(song.FindSampleHeader(1), nullptr);
  }
}

// Beyond 256 instruments, patterns or orders the rest is skipped: every
// declared instrument parapointer is passed over to find the patterns.
TEST_F(S3mTest, MoreThan256OfEach) {
  S3mDescription s3m = SmallS3m();
  for (int i = 1; i < 300; ++i) {
    s3m.instruments.push_back(player::S3mInstrument::Sample("more", player_test::Tone(16)));
  }
  s3m.patterns.resize(300);
  // File patterns 254 and 255 are the order marks: 253 is the last one an
  // order can name.
  s3m.patterns[253].entries.push_back(S3mNoteEntry::At(1, 0).Play(0x41, 255));
  s3m.orders.assign(300, 0);
  s3m.orders[1] = 253;
  s3m.orders[299] = 1;
  Song song;
  Load(song, s3m);
  ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
  EXPECT_EQ(song.SongLength, 256);
  EXPECT_EQ(song.Samples.Count(), 257);  // the placeholder and 256 instruments
  EXPECT_EQ(PeriodAt(song, 1), 428);
  NoteCell cell;
  song.GetCell(2, 2, 1, cell);
  EXPECT_EQ(cell.Period, 404);
  EXPECT_NE(song.FindSampleHeader(255), nullptr);
  EXPECT_EQ(song.FindSampleHeader(256), nullptr);  // never played
}

struct OrderCountCase {
  uint16_t stored;  // positions + 1
  uint16_t song_length;
};

TEST_F(S3mTest, EarlyOrderCounts) {
  const OrderCountCase cases[] = {{0, 0}, {1, 0}, {2, 1}, {257, 256}, {300, 256}};
  for (const OrderCountCase& c : cases) {
    SCOPED_TRACE(c.stored);
    S3mDescription s3m = SmallS3m(true);
    s3m.orders.assign(c.stored > 1 ? c.stored - 1 : 0, 0);
    s3m.order_count = c.stored;
    Song song;
    Load(song, s3m);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.SongLength, c.song_length);
  }
}

// Without length words the reader takes up to 5000 bytes: the last pattern
// of a file shorter than that still loads.
TEST_F(S3mTest, EarlyPatternsWithoutLengthWords) {
  for (uint8_t version : {10, 14, 15}) {
    SCOPED_TRACE(int{version});
    S3mDescription s3m = SmallS3m(true);
    s3m.version = version;
    s3m.instruments.clear();  // the pattern is the last thing in the file
    s3m.patterns[0].entries.push_back(S3mNoteEntry::At(5, 2).Play(0x45, 0).Command(1, 0x30));
    Song song;
    Load(song, s3m);
    ASSERT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(PeriodAt(song, 1), 428);
    NoteCell cell;
    song.GetCell(1, 6, 3, cell);
    EXPECT_EQ(cell.Period, 321);
    EXPECT_EQ(cell.Parameter, 3);  // early A: speed in the high nibble
  }
}

}  // namespace

namespace {

// Empty tables read nothing (and hand no buffer to the stream).
TEST_F(S3mTest, NoOrdersNoInstrumentsNoPatterns) {
  for (bool early : {false, true}) {
    S3mDescription s3m = SmallS3m(early);
    s3m.orders.clear();
    s3m.instruments.clear();
    s3m.patterns.clear();
    Song song;
    Load(song, s3m);
    EXPECT_EQ(song.LoadStatus, LoadStatus::Loaded);
    EXPECT_EQ(song.SongLength, 0);
  }
}

}  // namespace
