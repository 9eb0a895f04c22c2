#include "player/period_tables.h"

#include <gtest/gtest.h>

#include "player/vibrato_tables.h"

namespace player {
namespace {

class PeriodToNoteTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildPeriodToNote(); }
};

struct PeriodCase {
  uint16_t period;
  int note_index;
};

TEST_F(PeriodToNoteTest, MapsPeriodsToTheNearestNoteWithBoundariesGoingUp) {
  const PeriodCase cases[] = {
      {428, 24}, {430, 24}, {417, 24},  // around C-2
      {416, 25},                        // equal to the boundary: the higher note
      {1712, 0}, {1665, 0}, {1664, 1},  // first octave and its first boundary
      {2047, 0}, {1800, 0},             // above 1664: note 0
      {882, 11}, {881, 12}, {857, 12},  // octave change
      {14, 0},   {15, 82},  {0, 0},     // 14 and less fall through every octave
      {113, 47}, {57, 59},  {28, 71},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PeriodToNote[c.period] & 0xFF, c.note_index) << "period " << c.period;
  }
}

TEST_F(PeriodToNoteTest, HighByteIsOctaveTimesSixteenPlusNote) {
  EXPECT_EQ(PeriodToNote[428], (2 * 16 + 0) << 8 | 24);
  EXPECT_EQ(PeriodToNote[404], (2 * 16 + 1) << 8 | 25);
  EXPECT_EQ(PeriodToNote[227], (2 * 16 + 11) << 8 | 35);
  EXPECT_EQ(PeriodToNote[20], (6 * 16 + 5) << 8 | 77);
}

TEST_F(PeriodToNoteTest, EveryTablePeriodMapsBackToItsOwnNote) {
  // The two lowest periods share a boundary value (14), so 14 itself falls
  // through; every other period finds its own note.
  for (int index = 0; index < NoteCount - 1; ++index) {
    EXPECT_EQ(PeriodToNote[PeriodTable[index]] & 0xFF, index) << "note " << index;
  }
}

TEST_F(PeriodToNoteTest, LookupsOutsideTheTablesGiveNothing) {
  EXPECT_EQ(NoteIndexOfPeriod(2047), 0);
  EXPECT_EQ(NoteIndexOfPeriod(2048), std::nullopt);
  EXPECT_EQ(NoteIndexOfPeriod(0xFFFF), std::nullopt);
  EXPECT_EQ(PeriodOfNote(83), 14);
  EXPECT_EQ(PeriodOfNote(84), std::nullopt);
  EXPECT_EQ(PeriodOfNote(-1), std::nullopt);
}

TEST(NoteTables, OctavesHalveAndBoundariesLieBetweenNotes) {
  for (int index = 12; index < NoteCount; ++index) {
    EXPECT_NEAR(PeriodTable[index] * 2, PeriodTable[index - 12], 2) << index;
  }
  for (int index = 0; index + 1 < NoteCount; ++index) {
    const uint16_t bound = NoteBoundaryTable[index / 12][index % 12];
    EXPECT_LE(bound, PeriodTable[index]) << index;
    EXPECT_GE(bound, PeriodTable[index + 1]) << index;
  }
}

TEST(NoteTables, VibratoSineIsSymmetricWithPeakAtSixteen) {
  EXPECT_EQ(VibratoSine[0], 0);
  EXPECT_EQ(VibratoSine[16], 255);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(VibratoSine[i], VibratoSine[32 - i]) << i;
}

}  // namespace
}  // namespace player
