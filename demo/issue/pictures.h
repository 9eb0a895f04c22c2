// The demo issue's pictures, drawn procedurally: the background and the
// mouse pointer. Pixels are palette indices; the palette is 256 entries of
// 8-bit red, green, blue as PCX files store them.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace demo {

struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;  // width x height, row by row
  std::array<uint8_t, 768> palette{};
};

// A 460 x 420 night landscape using palette entries 1..226 only: entries
// 0 and 227..255 belong to the reader's menus and text.
Picture DrawBackground();

// An arrow pointer; colour 0 is transparent, 1 is white, 2 is black (the
// background picture gives those two entries these colours).
Picture DrawPointer();

}  // namespace demo
