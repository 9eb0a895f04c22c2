// Where the song is: the order range in effect, the next row, speed and
// tempo, and the tick within the row. One instance, read and written by the
// sequencer inside the output interrupt and by the effects that jump.
#pragma once
#include <cstdint>

namespace player {

constexpr uint16_t BaseTickRate = 50;  // base ticks per second
constexpr uint16_t TempoBase = 125;    // tempo giving one song tick per base tick
constexpr uint16_t PastEnd = 0xFFFF;   // NextRow past the end of the song

extern uint16_t FirstPlayOrder;  // the order range in effect, 1-based, inclusive
extern uint16_t LoopOrder;
extern uint16_t EndOrder;
extern uint16_t NextOrder;  // order position of the next row
extern uint16_t NextRow;    // row number of the next row (1-based), or PastEnd
extern uint8_t Speed;       // ticks per row
extern uint16_t Tempo;
extern uint16_t TempoAccumulator;  // carries tempo between base ticks
extern uint8_t TickInRow;          // song ticks since the current row started

}  // namespace player
