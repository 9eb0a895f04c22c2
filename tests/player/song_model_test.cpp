// The song's collections, order lists, cells and release.
#include <gtest/gtest.h>

#include "mem/heap.h"
#include "player/song.h"
#include "tests/player/song_fixture.h"

namespace {

using player::NoteCell;
using player::Song;
using player_test::SongTest;

// Orders count from 1, so the last valid index is 256 and the counter needs more than 8 bits.
TEST_F(SongTest, FreshSongHoldsTheResetValues) {
  Song song;
  EXPECT_EQ(song.FirstOrder, 1);
  EXPECT_EQ(song.LastOrder, 256);
  EXPECT_EQ(song.InitialSpeed, 1);
  EXPECT_EQ(song.InitialTempo, 1);
  EXPECT_EQ(song.ChannelCount, 0);
  EXPECT_EQ(song.Title, nullptr);
  ASSERT_NE(song.Orders, nullptr);
  ASSERT_NE(song.OrderSpeeds, nullptr);
  for (uint16_t i = 1; i <= 256; ++i) EXPECT_EQ(song.OrderPattern(i), 0);
  EXPECT_EQ(song.Samples.Count(), 0);
}

// Asking for item 5 of an empty collection fills it from index 0, so six items exist, none with a
// header yet. A second request for item 3 has to return the same object, or pointers held by
// callers would go stale.
TEST_F(SongTest, GetSampleCreatesMissingItemsInOrder) {
  Song song;
  player::Sample* fifth = song.GetSample(5);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(song.Samples.Count(), 6);  // items 0..5
  for (uint16_t i = 0; i <= 5; ++i) EXPECT_EQ(song.FindSample(i)->Header, nullptr);
  player::Sample* third = song.FindSample(3);
  EXPECT_EQ(song.GetSample(3), third);
  EXPECT_EQ(song.Samples.Count(), 6);
  EXPECT_EQ(song.FindSample(6), nullptr);  // lookups never create
}

// A cell is reached by order, pattern, track and row. The cases break that chain in turn: channel
// 2 has track 0, order 2 has pattern 0, order 3 names an absent pattern, and row 2 was packed as
// zeros.
TEST_F(SongTest, GetCellIsZeroWithoutPatternOrTrack) {
  Song song;
  song.ChannelCount = 2;
  player::Pattern* pattern = song.GetPattern(1);
  ASSERT_NE(pattern, nullptr);
  pattern->SetRowCount(64);
  NoteCell cells[player::TrackRows] = {};
  cells[0] = {3, 428, 33, 13, 32};
  song.GetTrack(1)->Pack(cells);
  pattern->SetTrackNumber(1, 1);  // channel 2 keeps track 0
  song.SetOrderPattern(1, 1);     // order 2 keeps pattern 0
  song.SetOrderPattern(3, 9);     // no pattern 9

  NoteCell cell;
  song.GetCell(1, 1, 1, cell);
  EXPECT_EQ(cell.Sample, 3);
  EXPECT_EQ(cell.Period, 428);
  EXPECT_EQ(cell.Volume, 33);
  EXPECT_EQ(cell.Effect, 13);
  EXPECT_EQ(cell.Parameter, 32);
  const struct {
    uint16_t order, row;
    uint8_t channel;
  } empty[] = {{1, 1, 2}, {2, 1, 1}, {3, 1, 1}, {1, 2, 1}};
  for (const auto& c : empty) {
    // Filled with nines first, so the zero sum below proves GetCell overwrites the cell rather
    // than leaving it untouched.
    cell = {9, 9, 9, 9, 9};
    song.GetCell(c.order, c.row, c.channel, cell);
    EXPECT_EQ(cell.Sample + cell.Period + cell.Volume + cell.Effect + cell.Parameter, 0)
        << "order " << c.order << " row " << c.row << " channel " << c.channel;
  }
  EXPECT_EQ(song.PatternAtOrder(3), nullptr);
  // The two are items 0 and 1, made by GetPattern(1).
  EXPECT_EQ(song.Patterns.Count(), 2);  // the lookup of pattern 9 created nothing
}

// Compares free memory of both heaps before and after a song's life. The inner scope matters:
// Clear leaves a usable song with an Orders list, which still takes memory until the destructor
// runs.
TEST_F(SongTest, ClearGivesEveryBlockBack) {
  const uint32_t data_free = mem::DataMemory().MemAvail();
  const uint32_t object_free = mem::ObjectMemory().MemAvail();
  {
    Song song;
    song.ChannelCount = 4;
    song.SetTitle("title");
    song.GetPattern(3);
    NoteCell cells[player::TrackRows] = {};
    cells[10].Effect = 16;
    song.GetTrack(2)->Pack(cells);
    player::SampleHeader header;
    // 70000 bytes exceed one 65520-byte block, so the release of a second block is covered too.
    // Nothing in this test frees the data; the balance at the end relies on the song doing it.
    ASSERT_TRUE(player::AllocateSampleData(header, 70000));
    ASSERT_TRUE(song.GetSample(1)->SetHeader(&header));
    song.GetSample(1)->SetName("name");
    song.InitialSpeed = 6;
    song.FormatCode = player::FormatCode::ModMK;
    song.Clear();
    EXPECT_EQ(song.Samples.Count(), 0);
    EXPECT_EQ(song.Title, nullptr);
    EXPECT_EQ(song.InitialSpeed, 1);
    EXPECT_EQ(song.FormatCode, player::FormatCode::None);
    ASSERT_NE(song.Orders, nullptr);
  }
  EXPECT_EQ(mem::DataMemory().MemAvail(), data_free);
  EXPECT_EQ(mem::ObjectMemory().MemAvail(), object_free);
}

// Readers can test for null alone to find missing text. Setting an empty member name also drops
// the one stored before.
TEST_F(SongTest, EmptyTextIsStoredAsNil) {
  Song song;
  song.SetTitle("");
  EXPECT_EQ(song.Title, nullptr);
  song.SetMemberName("SONG1");
  EXPECT_EQ(song.GetMemberName(), "SONG1");
  song.SetMemberName("");
  EXPECT_EQ(song.MemberName, nullptr);
}

// Restarts the machine with 64 KB, so the memory lists must be linked again before a Song is
// built. Track 5000 needs the items below it first; the creation stops partway, and Clear has to
// cope with the partly filled collection.
TEST_F(SongTest, OutOfObjectMemoryGivesNil) {
  fixtures::StartTestMachine(64u << 10);
  mem::LinkMemoryLists();
  Song song;
  EXPECT_EQ(song.GetTrack(5000), nullptr);  // far more than 64 KB of objects
  EXPECT_GT(song.Tracks.Count(), 0);        // what fitted stays
  song.Clear();
  EXPECT_EQ(song.Tracks.Count(), 0);
}

}  // namespace
