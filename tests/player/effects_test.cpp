/*
 * Drives the effect code one row at a time and compares the periods, volumes and song position it
 * leaves with worked-out values. A cell goes through FirstTickEffects once, then LaterTickEffects
 * runs for each remaining tick on the same channel, so slide speeds, targets and vibrato settings
 * carry from row to row. Many tests depend on that memory: a first row sets it up and a second
 * row, often with parameter 0, shows what was kept. Speed, tempo and the next order and row live
 * in the shared Position(), which the fixture sets again before each test.
 */
#include "player/effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "player/effect_codes.h"
#include "player/note_cell.h"
#include "player/period_tables.h"
#include "player/song_position.h"

namespace player {
namespace {

// A period of 0 makes a row without a note, so the effect works on whatever the channel already
// plays.
NoteCell Cell(uint16_t period, EffectCode effect, uint8_t parameter = 0) {
  NoteCell cell;
  cell.Period = period;
  cell.Effect = ToByte(effect);
  cell.Parameter = parameter;
  return cell;
}

// The OutputPeriod of each tick of a row of `ticks` ticks.
std::vector<uint16_t> PlayRow(Channel& channel, NoteCell cell, int ticks) {
  std::vector<uint16_t> periods;
  FirstTickEffects(channel, cell);
  periods.push_back(channel.OutputPeriod);
  for (int t = 1; t < ticks; ++t) {
    LaterTickEffects(channel);
    periods.push_back(channel.OutputPeriod);
  }
  return periods;
}

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The arpeggio tests look notes up by period, so this table has to be filled before a row is
    // played.
    BuildPeriodToNote();
    // EndOrder 10 is the last valid position: the jump and break tests expect order 10 to play and
    // order 11 to give PastEnd.
    Position().EndOrder = 10;
    Position().NextOrder = 3;
    Position().NextRow = 5;
    Position().Speed = 6;
    Position().Tempo = 125;
  }
  Channel channel;
};

// Parameter 0x37 asks for 3 and 7 notes above 428, giving 360 and 286. The first tick plays the
// note itself and the cycle then starts from its first entry, so 428 is heard twice before 360.
TEST_F(EffectsTest, ArpeggioCyclesNoteUpperLower) {
  const auto periods = PlayRow(channel, Cell(428, EffectCode::Arpeggio, 0x37), 7);
  EXPECT_EQ(channel.ArpPeriods, (std::array<uint16_t, 3>{428, 360, 286}));
  EXPECT_EQ(periods, (std::vector<uint16_t>{428, 428, 360, 286, 428, 360, 286}));
}

// With no note in the cell the base is the channel's Period, 214. The zero upper nibble repeats
// it, and 12 notes up halves it to 107.
TEST_F(EffectsTest, ArpeggioWithoutNoteUsesThePeriod) {
  channel.Period = 214;
  PlayRow(channel, Cell(0, EffectCode::Arpeggio, 0x0C), 1);
  EXPECT_EQ(channel.ArpPeriods, (std::array<uint16_t, 3>{214, 214, 107}));
}

// ArpPeriods holds base, upper nibble, lower nibble for Arpeggio, but for ArpeggioAround it holds
// the note below, the base and the note above. From 428, 0x21 goes 2 notes down to 480 and 1 up to
// 404.
struct ArpeggioCase {
  const char* name;
  EffectCode effect;
  uint16_t period;
  uint8_t parameter;
  std::array<uint16_t, 3> expected;
};

// Lookups outside PeriodToNote (2048 and more) or past either end of
// PeriodTable leave the base note in place.
TEST_F(EffectsTest, ArpeggioLookupsOutsideTheTablesKeepTheNote) {
  // Each lookup falls back separately. For period 15 with 0x15, one note up still exists (14),
  // while five up does not and gives 15 again.
  const ArpeggioCase cases[] = {
      {"past the last note", EffectCode::Arpeggio, 15, 0x15, {15, 14, 15}},
      {"period 2048", EffectCode::Arpeggio, 2048, 0x37, {2048, 2048, 2048}},
      {"period 0xFFFF", EffectCode::Arpeggio, 0xFFFF, 0x37, {0xFFFF, 0xFFFF, 0xFFFF}},
      {"below note 0", EffectCode::ArpeggioAround, 1712, 0x11, {1712, 1712, 1616}},
      {"around, in range", EffectCode::ArpeggioAround, 428, 0x21, {480, 428, 404}},
  };
  for (const auto& c : cases) {
    Channel fresh;
    PlayRow(fresh, Cell(c.period, c.effect, c.parameter), 1);
    EXPECT_EQ(fresh.ArpPeriods, c.expected) << c.name;
  }
}

// Around repeats down, base, up from the second tick on. Return uses the same three periods but
// passes through the base between them: 428, 404, 428, 480.
TEST_F(EffectsTest, ArpeggioAroundCyclesThreeAndReturnCyclesFour) {
  EXPECT_EQ(PlayRow(channel, Cell(428, EffectCode::ArpeggioAround, 0x21), 7),
            (std::vector<uint16_t>{428, 480, 428, 404, 480, 428, 404}));
  Channel other;
  EXPECT_EQ(PlayRow(other, Cell(428, EffectCode::ArpeggioReturn, 0x21), 9),
            (std::vector<uint16_t>{428, 428, 404, 428, 480, 428, 404, 428, 480}));
}

// Three ticks stop the arpeggio on 360, away from the note. The empty row that follows brings the
// output back to 428.
TEST_F(EffectsTest, ArpeggioOffsetEndsOnTheNextRow) {
  PlayRow(channel, Cell(428, EffectCode::Arpeggio, 0x37), 3);
  ASSERT_EQ(channel.OutputPeriod, 360);
  PlayRow(channel, Cell(0, EffectCode::None), 1);
  EXPECT_EQ(channel.OutputPeriod, 428);
}

// Unlike Arpeggio, this effect does not get its offset removed by the next row, so 480 stays in
// the output.
TEST_F(EffectsTest, ArpeggioAroundLeavesItsLastPeriod) {
  PlayRow(channel, Cell(428, EffectCode::ArpeggioAround, 0x21), 2);
  ASSERT_EQ(channel.OutputPeriod, 480);
  PlayRow(channel, Cell(0, EffectCode::None), 1);
  EXPECT_EQ(channel.OutputPeriod, 480);
}

TEST_F(EffectsTest, VibratoOffsetEndsUnlessTheNextRowVibratesToo) {
  // Three ticks are needed: the first later tick is at vibrato position 0, where the offset is
  // still 0. The copy below lets both possible next rows start from the same displaced channel.
  PlayRow(channel, Cell(428, EffectCode::Vibrato, 0x4F), 3);
  ASSERT_NE(channel.OutputPeriod, 428);
  Channel kept = channel;
  PlayRow(kept, Cell(0, EffectCode::VibratoVolumeSlide, 0x01), 1);
  EXPECT_EQ(kept.OutputPeriod, channel.OutputPeriod);
  PlayRow(channel, Cell(0, EffectCode::VolumeSlide, 0x01), 1);
  EXPECT_EQ(channel.OutputPeriod, 428);
}

TEST_F(EffectsTest, PortaSlidesOnLaterTicksWithoutLimits) {
  EXPECT_EQ(PlayRow(channel, Cell(428, EffectCode::PortaUp, 5), 4),
            (std::vector<uint16_t>{428, 423, 418, 413}));
  Channel down;
  EXPECT_EQ(PlayRow(down, Cell(428, EffectCode::PortaDown, 0x10), 3),
            (std::vector<uint16_t>{428, 444, 460}));
  // There is no lower bound: 3 - 5 wraps in 16 bits to 0xFFFE.
  Channel low;
  EXPECT_EQ(PlayRow(low, Cell(3, EffectCode::PortaUp, 5), 2), (std::vector<uint16_t>{3, 0xFFFE}));
}

TEST_F(EffectsTest, PortaZeroAfterFineSlideMovesOnce) {
  PlayRow(channel, Cell(428, EffectCode::FinePortaUp, 3), 3);
  EXPECT_EQ(channel.Period, 425);
  // The note of the fine slide's own row sounds unslid on its first tick.
  EXPECT_EQ(channel.OutputPeriod, 428);
  // A zero parameter reuses the kind of the last slide as well as its amount. The remembered slide
  // was fine, so 425 drops by 3 once, on the first tick, and Effect is replaced by the fine code
  // to keep later ticks from sliding.
  EXPECT_EQ(PlayRow(channel, Cell(0, EffectCode::PortaUp, 0), 4),
            (std::vector<uint16_t>{422, 422, 422, 422}));
  EXPECT_EQ(channel.Effect, ToByte(EffectCode::FinePortaUp));
}

// The reverse case: the fine code with parameter 0 takes over the normal slide's behaviour. The
// first row has one tick, so it only stores the speed, and the second row still starts at 428.
TEST_F(EffectsTest, FinePortaZeroAfterNormalSlideSlidesEveryTick) {
  PlayRow(channel, Cell(428, EffectCode::PortaUp, 5), 1);
  EXPECT_EQ(PlayRow(channel, Cell(0, EffectCode::FinePortaUp, 0), 3),
            (std::vector<uint16_t>{428, 423, 418}));
  EXPECT_EQ(channel.Effect, ToByte(EffectCode::PortaUp));
  Channel down;
  PlayRow(down, Cell(428, EffectCode::PortaDown, 2), 1);
  EXPECT_EQ(PlayRow(down, Cell(0, EffectCode::FinePortaDown, 0), 3),
            (std::vector<uint16_t>{428, 430, 432}));
}

TEST_F(EffectsTest, FinePortaDownMovesOnceOnTheFirstTick) {
  channel.Period = channel.OutputPeriod = 300;
  EXPECT_EQ(PlayRow(channel, Cell(0, EffectCode::FinePortaDown, 4), 3),
            (std::vector<uint16_t>{304, 304, 304}));
  EXPECT_EQ(channel.FineSlideMemory, 1);
}

// The sign of PortaSpeed holds the direction, negative toward a smaller period. The last step is
// cut at the target: 408 - 10 would be 398, so it stops at 404, and on the way back 420 + 16 stops
// at 428.
TEST_F(EffectsTest, TonePortaSlidesTowardTheTargetAndStops) {
  channel.Period = channel.OutputPeriod = 428;
  EXPECT_EQ(PlayRow(channel, Cell(404, EffectCode::TonePorta, 10), 5),
            (std::vector<uint16_t>{428, 418, 408, 404, 404}));
  EXPECT_EQ(channel.PortaSpeed, -10);
  EXPECT_EQ(PlayRow(channel, Cell(428, EffectCode::TonePorta, 16), 4),
            (std::vector<uint16_t>{404, 420, 428, 428}));
  EXPECT_EQ(channel.PortaSpeed, 16);
}

TEST_F(EffectsTest, TonePortaZeroParameterReusesTheSpeedAndWritesItBack) {
  channel.Period = channel.OutputPeriod = 428;
  channel.PortaSpeed = 7;
  // The cell is a named variable because the reused speed is written into its Parameter. The
  // target 400 lies below 428, so the stored 7 becomes -7 while the cell gets the unsigned 7.
  NoteCell cell = Cell(400, EffectCode::TonePorta, 0);
  FirstTickEffects(channel, cell);
  EXPECT_EQ(cell.Parameter, 7);
  EXPECT_EQ(channel.PortaSpeed, -7);
  EXPECT_EQ(channel.PortaTarget, 400);
  EXPECT_EQ(channel.Period, 428);
}

TEST_F(EffectsTest, TonePortaWithoutNoteOrTargetAimsAtTheCurrentPeriod) {
  channel.Period = channel.OutputPeriod = 300;
  EXPECT_EQ(PlayRow(channel, Cell(0, EffectCode::TonePorta, 5), 3),
            (std::vector<uint16_t>{300, 300, 300}));
  EXPECT_EQ(channel.PortaTarget, 300);
}

TEST_F(EffectsTest, TonePortaVolumeSlideNoteSoundsAtOnceThenSlides) {
  channel.Period = channel.OutputPeriod = 428;
  // One tick only: this stores target 404 and speed -4 without moving the period.
  PlayRow(channel, Cell(404, EffectCode::TonePorta, 4), 1);
  channel.Volume = 32;
  // The note of the cell sounds on the first tick; later ticks move it
  // toward the earlier target.
  EXPECT_EQ(PlayRow(channel, Cell(420, EffectCode::TonePortaVolumeSlide, 0x20), 4),
            (std::vector<uint16_t>{420, 416, 412, 408}));
  // Three later ticks add 2 each to 32, next to the period slide.
  EXPECT_EQ(channel.Volume, 38);
}

TEST_F(EffectsTest, VibratoSwingsTwentyNinePeriodsAtDepthFifteen) {
  channel.Period = channel.OutputPeriod = 400;
  // Eighteen ticks are one first tick and 17 later ones, enough for a full swing of 16 steps and
  // the return to its start. The upper nibble 4 is stored as speed 16, four times its value.
  const auto periods = PlayRow(channel, Cell(0, EffectCode::Vibrato, 0x4F), 18);
  EXPECT_EQ(channel.VibratoSpeed, 16);
  EXPECT_EQ(channel.VibratoDepth, 15);
  // Later ticks at positions 0, 16, 32, ... 240, then 0 again.
  const std::vector<uint16_t> expected = {400, 400, 411, 421, 427, 429, 427, 421, 411,
                                          400, 389, 379, 373, 371, 373, 379, 389, 400};
  EXPECT_EQ(periods, expected);
}

// Each nibble is remembered on its own: 0x03 changes only the depth, and 0x20 only the speed, to 2
// * 4 = 8.
TEST_F(EffectsTest, VibratoKeepsSpeedAndDepthForZeroNibbles) {
  PlayRow(channel, Cell(0, EffectCode::Vibrato, 0x4F), 1);
  PlayRow(channel, Cell(0, EffectCode::Vibrato, 0x03), 1);
  EXPECT_EQ(channel.VibratoSpeed, 16);
  EXPECT_EQ(channel.VibratoDepth, 3);
  PlayRow(channel, Cell(0, EffectCode::Vibrato, 0x20), 1);
  EXPECT_EQ(channel.VibratoSpeed, 8);
  EXPECT_EQ(channel.VibratoDepth, 3);
}

struct VolumeCase {
  const char* name;
  EffectCode effect;
  uint8_t parameter;
  uint8_t start;
  std::vector<uint8_t> volumes;  // after the first tick and each later tick
};

TEST_F(EffectsTest, VolumeSlidesClampAtZeroAndSixtyFour) {
  const VolumeCase cases[] = {
      {"down to 0", EffectCode::VolumeSlide, 0x0A, 3, {3, 0, 0}},
      {"up to 64", EffectCode::VolumeSlide, 0xA0, 60, {60, 64, 64}},
      {"up wins over down", EffectCode::VolumeSlide, 0x12, 10, {10, 11, 12}},
      {"fine up once", EffectCode::FineVolumeUp, 0x03, 10, {13, 13, 13}},
      {"fine down once, clamped", EffectCode::FineVolumeDown, 0x05, 2, {0, 0, 0}},
      {"with vibrato", EffectCode::VibratoVolumeSlide, 0x02, 10, {10, 8, 6}},
  };
  for (const auto& c : cases) {
    // A fresh channel for each case keeps one slide's memory and volume out of the next.
    Channel fresh;
    fresh.Volume = c.start;
    NoteCell cell = Cell(0, c.effect, c.parameter);
    std::vector<uint8_t> volumes;
    FirstTickEffects(fresh, cell);
    volumes.push_back(fresh.Volume);
    for (int t = 1; t < 3; ++t) {
      LaterTickEffects(fresh);
      volumes.push_back(fresh.Volume);
    }
    EXPECT_EQ(volumes, c.volumes) << c.name;
  }
}

// The zero parameter repeats the fine slide's 4 once, so four ticks give 24 + 4 = 28.
TEST_F(EffectsTest, VolumeSlideZeroAfterFineSlideStepsOnce) {
  channel.Volume = 20;
  PlayRow(channel, Cell(0, EffectCode::FineVolumeUp, 0x04), 1);
  ASSERT_EQ(channel.Volume, 24);
  PlayRow(channel, Cell(0, EffectCode::VolumeSlide, 0), 4);
  EXPECT_EQ(channel.Volume, 28);
}

// The remembered slide decides the direction too: despite the fine down code, the volume rises by
// 2 on each of three later ticks, from 20 to 26.
TEST_F(EffectsTest, FineVolumeZeroAfterNormalSlideSlidesEveryTick) {
  channel.Volume = 20;
  PlayRow(channel, Cell(0, EffectCode::VolumeSlide, 0x20), 1);
  PlayRow(channel, Cell(0, EffectCode::FineVolumeDown, 0), 4);
  EXPECT_EQ(channel.Volume, 26);
}

TEST_F(EffectsTest, SetVolumeLimitsTheParameterInTheCellToo) {
  NoteCell cell = Cell(0, EffectCode::SetVolume, 80);
  FirstTickEffects(channel, cell);
  EXPECT_EQ(channel.Volume, 64);
  EXPECT_EQ(cell.Parameter, 64);
  NoteCell quiet = Cell(0, EffectCode::SetVolume, 12);
  FirstTickEffects(channel, quiet);
  EXPECT_EQ(channel.Volume, 12);
}

// Values up to 48 set the speed and larger ones the tempo; 0 changes neither. Both are put back
// for each case because Position() is shared.
TEST_F(EffectsTest, SetSpeedTempoSplitsAtFortyEight) {
  const struct {
    uint8_t parameter;
    uint8_t speed;
    uint16_t tempo;
  } cases[] = {{48, 48, 125}, {49, 6, 49}, {1, 1, 125}, {0, 6, 125}, {255, 6, 255}};
  for (const auto& c : cases) {
    Position().Speed = 6;
    Position().Tempo = 125;
    NoteCell cell = Cell(0, EffectCode::SetSpeedTempo, c.parameter);
    FirstTickEffects(channel, cell);
    EXPECT_EQ(Position().Speed, c.speed) << int{c.parameter};
    EXPECT_EQ(Position().Tempo, c.tempo) << int{c.parameter};
  }
}

TEST_F(EffectsTest, PositionJumpGoesToRowOneOrPastTheEnd) {
  NoteCell last = Cell(0, EffectCode::PositionJump, 10);
  FirstTickEffects(channel, last);
  EXPECT_EQ(Position().NextOrder, 10);
  EXPECT_EQ(Position().NextRow, 1);
  NoteCell beyond = Cell(0, EffectCode::PositionJump, 11);
  FirstTickEffects(channel, beyond);
  EXPECT_EQ(Position().NextOrder, 11);
  EXPECT_EQ(Position().NextRow, PastEnd);
}

// NextRow 1 means the move to a new position has already been made, so a break then must not
// advance the order a second time.
TEST_F(EffectsTest, PatternBreakIgnoresItsRow) {
  const struct {
    uint16_t next_order, next_row;
    uint8_t parameter;
    uint16_t order_after, row_after;
  } cases[] = {
      {3, 5, 0x00, 4, 1},          // rows left: on to the next position
      {3, 5, 0x32, 4, 1},          // the row parameter is not used
      {4, 1, 0x10, 4, 1},          // already at a new position (last row, or a jump)
      {10, 7, 0x00, 11, PastEnd},  // a break on the last position ends the song
  };
  for (const auto& c : cases) {
    Position().NextOrder = c.next_order;
    Position().NextRow = c.next_row;
    NoteCell cell = Cell(0, EffectCode::PatternBreak, c.parameter);
    FirstTickEffects(channel, cell);
    EXPECT_EQ(Position().NextOrder, c.order_after) << c.next_order << "/" << c.next_row;
    EXPECT_EQ(Position().NextRow, c.row_after) << c.next_order << "/" << c.next_row;
  }
}

// The values set here are nonzero so that a slide or vibrato started by mistake would show. Only
// the cell's Effect and Parameter may be stored in the channel, hence the two updates to the copy
// before the comparison.
TEST_F(EffectsTest, CodesWithoutHandlersLeaveTheChannelAlone) {
  channel.Period = channel.OutputPeriod = 333;
  channel.Volume = 40;
  channel.SlideSpeed = 3;
  channel.VolumeSlide = -2;
  channel.VibratoSpeed = 8;
  const uint8_t codes[] = {8, 9, 10, 15, 17, 20, 23, 26, 29, 32, 35, 200, 255};
  for (const uint8_t code : codes) {
    Channel before = channel;
    NoteCell cell;
    cell.Effect = code;
    cell.Parameter = 0x5A;
    FirstTickEffects(channel, cell);
    for (int t = 0; t < 3; ++t) LaterTickEffects(channel);
    before.Effect = code;
    before.Parameter = 0x5A;
    EXPECT_EQ(channel, before) << "code " << int{code};
  }
  EXPECT_EQ(Position().Speed, 6);
  EXPECT_EQ(Position().NextOrder, 3);
  EXPECT_EQ(Position().NextRow, 5);
}

}  // namespace
}  // namespace player
