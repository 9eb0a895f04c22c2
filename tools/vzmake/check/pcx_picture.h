// A PCX file in memory decoded as the reader's loader decodes it: 8 bits per
// pixel, run-length coded, the optional 769-byte palette block at its end.
// The builder reads PCX sources with it and the checker proves pictures.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vzmake {

struct Picture {
  int width = 0;
  int height = 0;
  int top = 0;                  // Ymin: the reader draws the picture this far down
  std::vector<uint8_t> pixels;  // width x height, row by row
  std::optional<std::array<uint8_t, 768>> palette;  // 8-bit red, green, blue
};

// Decodes `bytes`; on failure gives nothing and says why in `error`.
std::optional<Picture> DecodePcx(std::span<const uint8_t> bytes, std::string& error);

}  // namespace vzmake
