// Where the song is: the order range in effect, the next row, speed and
// tempo, and the tick within the row. One per player, read and written by
// the sequencer inside the output interrupt and by the effects that jump.
#pragma once
#include <cstdint>

namespace player {

constexpr uint16_t BaseTickRate = 50;  // base ticks per second
constexpr uint16_t TempoBase = 125;    // tempo giving one song tick per base tick
constexpr uint16_t PastEnd = 0xFFFF;   // NextRow past the end of the song

struct SongPosition {
  uint16_t FirstPlayOrder = 0;  // the order range in effect, 1-based, inclusive
  uint16_t LoopOrder = 0;
  uint16_t EndOrder = 0;
  uint16_t NextOrder = 0;  // order position of the next row
  uint16_t NextRow = 0;    // row number of the next row (1-based), or PastEnd
  uint8_t Speed = 0;       // ticks per row
  uint16_t Tempo = 0;
  uint16_t TempoAccumulator = 0;  // carries tempo between base ticks
  uint8_t TickInRow = 0;          // song ticks since the current row started
};

// The active player's position.
SongPosition& Position();

}  // namespace player
