// The inverting runs of the Image base: built on InvertPixel, which the base
// leaves empty, so only a class with its own InvertPixel (the Screen) shows
// anything.
#include "gfx/image.h"

namespace gfx {

void Image::InvertPixel(uint16_t x, uint16_t y) {}

void Image::InvertHLine(uint16_t x, uint16_t y, uint16_t len) {
  for (uint16_t i = 0; i < len; ++i) InvertPixel(static_cast<uint16_t>(x + i), y);
}

void Image::InvertVLine(uint16_t x, uint16_t y, uint16_t len) {
  for (uint16_t i = 0; i < len; ++i) InvertPixel(x, static_cast<uint16_t>(y + i));
}

}  // namespace gfx
