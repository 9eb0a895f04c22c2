// The row being played: what ProcessRow read and the levels in force.
#pragma once
#include <array>
#include <cstdint>

#include "player/channel.h"
#include "player/song.h"

namespace player {

struct RowRecord {
  uint8_t EndFlag = 0;    // 1 when the song ran past its end
  uint8_t RowSpeed = 6;   // speed in effect after the row's effects
  uint8_t RowNumber = 0;  // 1-based
  // 16 bits, not a byte: order position 256 of a full order list would read
  // as 0 (test: PlaysOrderPositionTwoHundredFiftySix).
  uint16_t OrderNumber = 0;
  std::array<uint8_t, MaxChannels> Levels = {};  // ChannelVolumes taken at the row
  std::array<NoteCell, MaxChannels> Cells = {};  // index c-1: the cell read for channel c
  uint16_t Duration = 0;  // RowSpeed x FramesPerBuffer: the row's length in output frames
};

}  // namespace player
