// An RGB picture: what the card shows, a screenshot, a thumbnail.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Width x height pixels of three bytes (red, green, blue), row by row.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

}  // namespace platform
