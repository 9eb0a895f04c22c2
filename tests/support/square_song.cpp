/*
 * Builds a MOD with one pattern in its order list around a 32-byte looping sample; SquareSong puts
 * a single note into the sheet that SquareSheet makes.
 */
#include "tests/support/square_song.h"

namespace fixtures {

player::ModDescription SquareSheet(const char* title, int8_t level) {
  player::ModDescription mod;
  mod.title = title;
  mod.orders = {0};
  mod.restart = 0;
  mod.patterns.emplace_back(4);
  player::ModSample square;
  square.name = "square";
  // Bytes 0 to 15 are `level`, 16 to 31 its negative.
  for (int i = 0; i < 32; ++i) square.data.push_back(static_cast<int8_t>(i < 16 ? level : -level));
  square.loop_length = 32;
  mod.samples.push_back(square);
  return mod;
}

std::vector<uint8_t> SquareSong(uint16_t period, int8_t level) {
  player::ModDescription mod = SquareSheet("square", level);
  mod.patterns[0].At(0, 0) = {1, period, 0, 0};
  return player::WriteMod(mod);
}

}  // namespace fixtures
