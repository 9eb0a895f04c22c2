// A plain in-memory Image for the tests: it supplies only the operations
// every class must supply, so everything else runs the base behaviour. It
// counts its elementary calls and any access outside the image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image.h"

namespace gfx_test {

class Canvas : public gfx::Image {
 public:
  Canvas(uint16_t width, uint16_t height, uint8_t fill = 0)
      : Image(width, height), pixels(size_t{width} * height, fill) {}
  // A copy has the same pixels and fresh counters.
  Canvas(const Canvas& other) : Image(other.Width, other.Height), pixels(other.pixels) {}

  uint8_t GetPixel(uint16_t x, uint16_t y) override {
    ++get_pixel_calls;
    return Inside(x, y) ? pixels[Index(x, y)] : 0;
  }
  void GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override {
    ++get_row_calls;
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t cx = static_cast<uint16_t>(x + i);
      buffer[i] = Inside(cx, y) ? pixels[Index(cx, y)] : 0;
    }
  }
  void PutPixel(uint16_t x, uint16_t y, uint8_t colour) override {
    ++put_pixel_calls;
    if (Inside(x, y)) pixels[Index(x, y)] = colour;
  }
  void HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override {
    ++hline_calls;
    for (uint16_t i = 0; i < len; ++i) {
      uint16_t cx = static_cast<uint16_t>(x + i);
      if (Inside(cx, y)) pixels[Index(cx, y)] = colour;
    }
  }
  void PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override {
    ++put_row_calls;
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t cx = static_cast<uint16_t>(x + i);
      if (Inside(cx, y)) pixels[Index(cx, y)] = buffer[i];
    }
  }

  uint8_t At(uint16_t x, uint16_t y) const { return pixels.at(Index(x, y)); }
  void Set(uint16_t x, uint16_t y, uint8_t c) { pixels.at(Index(x, y)) = c; }
  size_t CountOf(uint8_t c) const {
    size_t n = 0;
    for (uint8_t p : pixels) n += p == c;
    return n;
  }
  // Rows as text, one character per pixel: '.' for 0, '#' for anything else.
  std::string Picture() const {
    std::string s;
    for (uint16_t y = 0; y < Height; ++y) {
      for (uint16_t x = 0; x < Width; ++x) s += At(x, y) ? '#' : '.';
      s += '\n';
    }
    return s;
  }

  std::vector<uint8_t> pixels;
  int get_pixel_calls = 0;
  int get_row_calls = 0;
  int put_pixel_calls = 0;
  int hline_calls = 0;
  int put_row_calls = 0;
  int outside = 0;  // accesses outside the image

 private:
  size_t Index(uint16_t x, uint16_t y) const { return size_t{y} * Width + x; }
  bool Inside(uint16_t x, uint16_t y) {
    if (x < Width && y < Height) return true;
    ++outside;
    return false;
  }
};

}  // namespace gfx_test
