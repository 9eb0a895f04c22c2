// A MOD that holds one note of a square wave on channel 1 for its whole
// pattern, looping: a song whose pitch and level a capture tells at once.
#pragma once
#include <cstdint>
#include <vector>

namespace fixtures {

// Period 428 plays the 32-byte loop at about 261 Hz; `level` is the
// square's sample value (its negative the other half).
std::vector<uint8_t> SquareSong(uint16_t period, int8_t level = 100);

}  // namespace fixtures
