#include "player/song_position.h"

namespace player {

uint16_t FirstPlayOrder = 0;
uint16_t LoopOrder = 0;
uint16_t EndOrder = 0;
uint16_t NextOrder = 0;
uint16_t NextRow = 0;
uint8_t Speed = 0;
uint16_t Tempo = 0;
uint16_t TempoAccumulator = 0;
uint8_t TickInRow = 0;

}  // namespace player
