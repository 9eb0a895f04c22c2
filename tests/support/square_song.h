// A MOD that holds one note of a square wave on channel 1 for its whole
// pattern, looping: a song whose pitch and level a capture tells at once.
#pragma once
#include <cstdint>
#include <vector>

#include "player/writers/mod_writer.h"

namespace fixtures {

// The sheet of such a song without its notes: one 4-channel pattern and
// sample 1, a looping square of 32 bytes at `level`, for tests to write
// their own notes into.
player::ModDescription SquareSheet(const char* title, int8_t level = 100);

// Period 428 plays the 32-byte loop at about 261 Hz; `level` is the
// square's sample value (its negative the other half).
std::vector<uint8_t> SquareSong(uint16_t period, int8_t level = 100);

}  // namespace fixtures
