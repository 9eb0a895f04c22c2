// Track.Pack and Track.GetRow: ranges, round trip, memory.
#include <gtest/gtest.h>

#include "mem/heap.h"
#include "player/track.h"
#include "tests/player/song_fixture.h"

namespace {

using player::NoteCell;
using player::Track;
using player::TrackRows;
using player_test::SongTest;

// Packs hand-filled cell arrays into a Track and reads them back through GetRow, checking both the
// stored ranges and the cells that come out. Array indexes and stored first rows count from 0,
// while GetRow counts rows from 1. Free heap is compared too, so memory kept by a repack or a
// destroyed track would show.
bool Same(const NoteCell& a, const NoteCell& b) {
  return a.Sample == b.Sample && a.Period == b.Period && a.Volume == b.Volume &&
         a.Effect == b.Effect && a.Parameter == b.Parameter;
}

TEST_F(SongTest, PackRoundTripsEveryRow) {
  NoteCell cells[TrackRows] = {};
  cells[3] = {1, 856, 0, 0, 0};         // note only
  cells[7] = {0, 0, 0, 12, 0x11};       // effect only
  cells[20] = {31, 113, 65, 17, 0x0F};  // both
  cells[40] = {0, 0, 1, 0, 0x40};       // volume without effect: parameter is not kept
  Track track;
  ASSERT_TRUE(track.Pack(cells));
  EXPECT_EQ(track.Notes[0], 3);   // first note row
  // The count is inclusive, 40 - 3 + 1, and takes in the empty rows between; a volume alone is
  // enough to extend it to index 40.
  EXPECT_EQ(track.Notes[1], 38);  // rows 3..40
  EXPECT_EQ(track.Effects[0], 7);
  // 20 - 7 + 1: the lone parameter at index 40 does not stretch this range.
  EXPECT_EQ(track.Effects[1], 14);  // rows 7..20
  cells[40].Parameter = 0;
  for (int r = 0; r < TrackRows; ++r) {
    NoteCell cell;
    track.GetRow(static_cast<uint16_t>(r + 1), cell);
    EXPECT_TRUE(Same(cell, cells[r])) << "row " << r + 1;
  }
}

TEST_F(SongTest, OnlyNoteOnRow256) {
  NoteCell cells[TrackRows] = {};
  cells[255] = {2, 500, 0, 0, 0};
  Track track;
  track.Pack(cells);
  EXPECT_EQ(track.Notes[0], 255);
  EXPECT_EQ(track.Notes[1], 1);
  NoteCell cell;
  track.GetRow(256, cell);
  EXPECT_EQ(cell.Period, 500);
  for (uint16_t row = 1; row <= 255; ++row) {
    track.GetRow(row, cell);
    EXPECT_EQ(cell.Period, 0) << row;
  }
}

TEST_F(SongTest, EmptyTrackStoresFirstZeroCountZero) {
  NoteCell cells[TrackRows] = {};
  Track track;
  track.Pack(cells);
  ASSERT_NE(track.Notes, nullptr);
  EXPECT_EQ(track.Notes[0], 0);
  // The count tells an empty track from one whose only note is on the first row, as both store
  // first 0.
  EXPECT_EQ(track.Notes[1], 0);
  EXPECT_EQ(track.Effects[1], 0);
}

TEST_F(SongTest, RepackingReplacesTheOldArrays) {
  const uint32_t free_before = mem::DataMemory().MemAvail();
  {
    NoteCell cells[TrackRows] = {};
    for (int r = 0; r < 64; ++r) cells[r] = {1, 428, 0, 1, 0x37};
    Track track;
    track.Pack(cells);
    const uint32_t after_big = mem::DataMemory().MemAvail();
    NoteCell one[TrackRows] = {};
    one[5] = {1, 428, 0, 0, 0};
    track.Pack(one);
    EXPECT_GT(mem::DataMemory().MemAvail(), after_big);
    NoteCell cell;
    track.GetRow(1, cell);
    // This row held effect 1 in the first pack, so a nonzero value would be left over from it.
    EXPECT_EQ(cell.Effect, 0);
  }
  // The track went out of scope above, so its destructor must have given back both arrays by now.
  EXPECT_EQ(mem::DataMemory().MemAvail(), free_before);
}

}  // namespace
