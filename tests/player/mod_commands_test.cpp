// MOD cells into note cells: sample and period bits, and every command's
// internal effect code.
#include "player/formats/mod_commands.h"

#include <gtest/gtest.h>

namespace {

struct CellCase {
  uint8_t bytes[4];
  uint8_t sample;
  uint16_t period;
  uint8_t effect, parameter;
};

TEST(ModCommands, CellsConvert) {
  const CellCase cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0, 0, 0, 0},
      {{0x01, 0xAC, 0x10, 0x00}, 1, 428, 0, 0},     // C-2, sample 1, no effect
      {{0x1F, 0xFF, 0xF0, 0x00}, 31, 0x7FF, 0, 0},  // period bit 11 is dropped
      {{0x00, 0x00, 0x00, 0x37}, 0, 0, 1, 0x37},    // arpeggio
      {{0x00, 0x00, 0x01, 0x05}, 0, 0, 2, 0x05},    // portamento up
      {{0x00, 0x00, 0x03, 0x00}, 0, 0, 4, 0x00},    // tone portamento with memory
      {{0x00, 0x00, 0x0A, 0x0F}, 0, 0, 11, 0x0F},   // volume slide
      {{0x00, 0x00, 0x0B, 0x10}, 0, 0, 12, 0x11},   // jump to order position 17
      {{0x00, 0x00, 0x0C, 0x50}, 0, 0, 13, 64},     // volume cut to 64
      {{0x00, 0x00, 0x0C, 0x20}, 0, 0, 13, 0x20},
      {{0x00, 0x00, 0x0D, 0x32}, 0, 0, 14, 0x33},
      {{0x00, 0x00, 0x0D, 0xC5}, 0, 0, 14, 0x06},  // only the low six bits count
      {{0x00, 0x00, 0x0E, 0x00}, 0, 0, 17, 0x00},  // E0x
      {{0x00, 0x00, 0x0E, 0x15}, 0, 0, 18, 0x05},  // fine portamento up
      {{0x00, 0x00, 0x0E, 0xA3}, 0, 0, 27, 0x03},  // fine volume up
      {{0x00, 0x00, 0x0E, 0xF1}, 0, 0, 32, 0x01},
      {{0x00, 0x00, 0x0F, 0x06}, 0, 0, 16, 0x06},  // speed
  };
  for (const CellCase& c : cases) {
    uint8_t rows = 64;
    const player::NoteCell cell = player::ConvertModCell(c.bytes, 10, rows);
    SCOPED_TRACE(testing::Message() << std::hex << int(c.bytes[2]) << " " << int(c.bytes[3]));
    EXPECT_EQ(cell.Sample, c.sample);
    EXPECT_EQ(cell.Period, c.period);
    EXPECT_EQ(cell.Volume, 0);
    EXPECT_EQ(cell.Effect, c.effect);
    EXPECT_EQ(cell.Parameter, c.parameter);
  }
}

TEST(ModCommands, JumpsAndBreaksEndThePattern) {
  const uint8_t jump[4] = {0, 0, 0x0B, 0x02};
  const uint8_t brk[4] = {0, 0, 0x0D, 0x00};
  uint8_t rows = 64;
  player::ConvertModCell(jump, 63, rows);
  EXPECT_EQ(rows, 64);
  player::ConvertModCell(brk, 17, rows);
  EXPECT_EQ(rows, 18);
  player::ConvertModCell(jump, 30, rows);
  EXPECT_EQ(rows, 18);
  player::ConvertModCell(jump, 2, rows);
  EXPECT_EQ(rows, 3);
}

}  // namespace
