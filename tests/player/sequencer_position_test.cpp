// The walk through the order list: separators, jumps, breaks, the end of the
// song and looping.
#include "tests/player/sequencer_fixture.h"

namespace player::testing {
namespace {

using Rows = std::vector<std::pair<int, int>>;

// Speed 1: one row per base tick, so rows read equal ticks run.
TestSong ThreePatterns(uint8_t rows = 2) {
  // Tempo stays at its default of 125. The order list is left empty, so a test has to call
  // Orders() before Start().
  TestSong song(4, 1);
  song.AddPattern(1, rows).AddPattern(2, rows).AddPattern(3, rows);
  return song;
}

// The 20 ticks are only an upper bound: PlayRows stops once Playing drops to 0, here after the
// sixth row.
TEST_F(SequencerTest, WalksRowsThenOrders) {
  TestSong song = ThreePatterns(3);
  song.Orders({1, 2});
  Start(song);
  EXPECT_EQ(PlayRows(20), (Rows{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
  EXPECT_EQ(Sequencer().Playing, 0);
  EXPECT_EQ(Sequencer().CurrentRow.EndFlag, 1);
}

TEST_F(SequencerTest, OrderSeparatorResetsAndGoesOnAtTheNextPattern) {
  TestSong song(4, 2);
  song.AddPattern(1, 2).AddPattern(2, 3);
  // Speed 1 and tempo 150 differ from the song's initial 2 and 125, so the reset at the separator
  // shows. One effect code sets either, depending on its parameter.
  song.Set(1, 1, 1, Note(1, 300, EffectCode::SetSpeedTempo, 1));
  song.Set(1, 1, 2, Note(0, 0, EffectCode::SetSpeedTempo, 150));
  song.Orders({1, 0, 0, 2});
  song.AddSample(1, 100, 30);
  Start(song);
  PlayRows(1);
  ASSERT_EQ(Position().Speed, 1);
  ASSERT_EQ(Position().Tempo, 150);
  ASSERT_EQ(Sequencer().Channels[1].Period, 300);
  // Row 2 of order 1, then the separators: row 1 of order 4 is read at once.
  EXPECT_EQ(PlayRows(2), (Rows{{1, 2}, {4, 1}}));
  // Row 1 of pattern 2 holds no cells, so these values come from the reset and not from a note.
  // The sample number survives it, while the period and the header do not.
  EXPECT_EQ(Position().Speed, 2);
  EXPECT_EQ(Position().Tempo, 125);
  EXPECT_EQ(Sequencer().Channels[1].Period, 800);
  EXPECT_EQ(Sequencer().Channels[1].SampleNumber, 1);
  EXPECT_EQ(Sequencer().Channels[1].Header, nullptr);
  // The next position is already worked out when a row is read: row 1 of order 4 is current, row 2
  // is next.
  EXPECT_EQ(Position().NextOrder, 4);
  EXPECT_EQ(Position().NextRow, 2);
  EXPECT_EQ(PlayRows(20), (Rows{{4, 2}, {4, 3}}));
}

TEST_F(SequencerTest, SeparatorAtTheEndEndsTheSong) {
  TestSong song = ThreePatterns(1);
  song.Orders({1, 0});
  Start(song);
  // The walk steps over the separator to order 3, one past SongLength 2, and that position still
  // counts as one row read before playing stops.
  EXPECT_EQ(PlayRows(10), (Rows{{1, 1}, {3, 1}}));
  EXPECT_EQ(Sequencer().Playing, 0);
}

// Pattern 9 was never added. Order 2 then lasts a single row, not the two rows of its neighbours.
TEST_F(SequencerTest, MissingPatternPlaysOneEmptyRow) {
  TestSong song = ThreePatterns(2);
  song.Orders({1, 9, 2});
  Start(song);
  EXPECT_EQ(PlayRows(20), (Rows{{1, 1}, {1, 2}, {2, 1}, {3, 1}, {3, 2}}));
}

TEST_F(SequencerTest, OrderSpeedAppliesOnRowOne) {
  TestSong song = ThreePatterns(2);
  song.Orders({1, 2});
  song->SetOrderSpeed(2, 5);
  Start(song);
  // Two ticks at speed 1 read both rows of order 1; the third tick reads row 1 of order 2, where
  // the order's speed takes over.
  PlayRows(2);
  EXPECT_EQ(Position().Speed, 1);
  PlayRows(1);
  EXPECT_EQ(Position().Speed, 5);
  EXPECT_EQ(Sequencer().CurrentRow.RowSpeed, 5);
}

struct JumpCase {
  const char* name;
  std::vector<std::pair<int, NoteCell>> effects;  // on row 1 of pattern 1, by channel
  Rows expected;
};

// The effect on row 1 skips row 2 of order 1 in each case. A break lands on row 1 even with
// parameter 0x20, a jump wins over a break in either channel order, and two breaks advance one
// order, not two.
TEST_F(SequencerTest, JumpsAndBreaks) {
  const JumpCase cases[] = {
      {"break",
       {{1, Fx(EffectCode::PatternBreak, 0x20)}},
       {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
      {"jump forward", {{1, Fx(EffectCode::PositionJump, 3)}}, {{1, 1}, {3, 1}, {3, 2}}},
      {"jump, then break",
       {{1, Fx(EffectCode::PositionJump, 3)}, {2, Fx(EffectCode::PatternBreak, 0)}},
       {{1, 1}, {3, 1}, {3, 2}}},
      {"break, then jump",
       {{1, Fx(EffectCode::PatternBreak, 0)}, {2, Fx(EffectCode::PositionJump, 3)}},
       {{1, 1}, {3, 1}, {3, 2}}},
      {"two breaks",
       {{1, Fx(EffectCode::PatternBreak, 0)}, {3, Fx(EffectCode::PatternBreak, 0)}},
       {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
      {"jump to the last position",
       {{4, Fx(EffectCode::PositionJump, 3)}},
       {{1, 1}, {3, 1}, {3, 2}}},
      {"jump beyond the end", {{1, Fx(EffectCode::PositionJump, 4)}}, {{1, 1}}},
  };
  for (const auto& c : cases) {
    TestSong song = ThreePatterns(2);
    // Cells go in before Start(), which packs them into the tracks.
    for (const auto& [channel, cell] : c.effects) song.Set(1, 1, channel, cell);
    song.Orders({1, 2, 3});
    Start(song);
    EXPECT_EQ(PlayRows(20), c.expected) << c.name;
    EXPECT_EQ(Sequencer().Playing, 0) << c.name;
    // TearDown runs once per test, not per case, so each run is stopped here before the next song
    // starts.
    StopSongOffline();
  }
}

// Leaving the last row already leads to order 2. If the break added a step of its own, the third
// row read would be {3, 1}.
TEST_F(SequencerTest, BreakOnTheLastRowGoesToTheNextPositionOnce) {
  TestSong song = ThreePatterns(2);
  song.Set(1, 2, 1, Fx(EffectCode::PatternBreak, 0));
  song.Orders({1, 2, 3});
  Start(song);
  EXPECT_EQ(PlayRows(3), (Rows{{1, 1}, {1, 2}, {2, 1}}));
}

struct LoopCase {
  const char* name;
  uint16_t restart;
  uint8_t loop_always;
  Rows expected;  // the first rows read
  bool playing;   // still playing after them
};

TEST_F(SequencerTest, SongEndStopsOrLoops) {
  const LoopCase cases[] = {
      {"no restart, no looping", 0, 0, {{1, 1}, {2, 1}, {3, 1}}, false},
      {"no restart, loop always: from the first order",
       0,
       1,
       {{1, 1}, {2, 1}, {3, 1}, {1, 1}, {2, 1}},
       true},
      {"restart order 2", 2, 0, {{1, 1}, {2, 1}, {3, 1}, {2, 1}, {3, 1}, {2, 1}}, true},
      {"restart beyond the end is ignored", 128, 0, {{1, 1}, {2, 1}, {3, 1}}, false},
  };
  for (const auto& c : cases) {
    TestSong song = ThreePatterns(1);
    song.Orders({1, 2, 3});
    song->RestartOrder = c.restart;
    Sequencer().LoopAlways = c.loop_always;
    Start(song);
    // A looping song gets exactly as many ticks as rows expected, since more would read further
    // rows. One that ends gets 5 extra, to show that nothing follows.
    EXPECT_EQ(PlayRows(static_cast<uint32_t>(c.expected.size()) + (c.playing ? 0 : 5)), c.expected)
        << c.name;
    EXPECT_EQ(Sequencer().Playing != 0, c.playing) << c.name;
    StopSongOffline();
  }
}

TEST_F(SequencerTest, RestartBeyondTheEndIsIgnored) {
  // A MOD restart byte of 127 is stored as 128; with 20 orders it lies past
  // the end and the song does not loop.
  TestSong song = ThreePatterns(1);
  song.Orders(std::vector<uint8_t>(20, 1));
  song->RestartOrder = 128;
  Start(song);
  // The restart order is judged at the start: the flag is already 0 before a tick has run.
  EXPECT_EQ(Sequencer().LoopSong, 0);
  EXPECT_EQ(PlayRows(30).size(), 20u);
  EXPECT_EQ(Sequencer().Playing, 0);
}

TEST_F(SequencerTest, OrderRequestsLimitTheRange) {
  TestSong song = ThreePatterns(1);
  song.Orders({1, 2, 3, 1, 2});
  // The requests are set before Start(), which takes them up. Orders 2 to 4 play and repeat from
  // 2, so order 5 is not reached.
  Sequencer().StartOrderRequest = 2;
  Sequencer().EndOrderRequest = 4;
  Sequencer().LoopOrderRequest = 1;  // below the start: raised to it
  Start(song);
  EXPECT_EQ(Position().LoopOrder, 2);
  EXPECT_EQ(PlayRows(5), (Rows{{2, 1}, {3, 1}, {4, 1}, {2, 1}, {3, 1}}));
}

TEST_F(SequencerTest, EmptyOrderRangeDoesNotStart) {
  TestSong song = ThreePatterns(1);
  song.Orders({1, 2});
  Sequencer().StartOrderRequest = 3;
  // Called directly because the fixture's Start() asserts success, and here order 3 of 2 must be
  // refused.
  EXPECT_FALSE(StartSongOffline(song.Get(), RateHz));
  EXPECT_EQ(Sequencer().Playing, 0);
}

TEST_F(SequencerTest, PlaysOrderPositionTwoHundredFiftySix) {
  TestSong song = ThreePatterns(1);
  std::vector<uint8_t> orders(256, 1);
  // Index 255 is order position 256, which does not fit in 8 bits. Only this position uses pattern
  // 2, so period 500 on channel 1 proves that its cells were read.
  orders[255] = 2;
  song.Orders(orders);
  song.Set(2, 1, 1, Note(0, 500));
  Start(song);
  const Rows rows = PlayRows(300);
  ASSERT_EQ(rows.size(), 256u);
  EXPECT_EQ(rows.back(), std::make_pair(256, 1));
  EXPECT_EQ(Sequencer().Channels[1].Period, 500);
}

}  // namespace
}  // namespace player::testing
