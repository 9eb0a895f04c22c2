// Reads an 8-bit RGB or RGBA PNG into rows of RGB triples (for comparing
// screenshots with expected frames).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// False when the file is missing or not a PNG libpng can read.
bool ReadPng(const std::string& path, RgbImage& image);

}  // namespace e2e
