// Dissolve: copies a rectangle pixel by pixel in the order of a maximal-length
// linear feedback shift register over (row << bw) | column, so every pixel of
// the rectangle is visited exactly once in a scattered order.
#include "gfx/dissolve.h"

#include <array>
#include <cstdint>

#include "gfx/image.h"

namespace gfx {
namespace {

// Feedback masks of right-shifting (Galois) registers of n = 7 .. 32 bits,
// each with period 2^n - 1 (every non-zero state once).
constexpr std::array<uint32_t, 26> kFeedbackMasks = {
    0x60,      0xB8,       0x110,      0x240,      0x500,      0xCA0,     0x1B00,
    0x3500,    0x6000,     0xB400,     0x12000,    0x20400,    0x72000,   0x90000,
    0x140000,  0x300000,   0x400000,   0xD80000,   0x1200000,  0x3880000, 0x7200000,
    0x9000000, 0x14000000, 0x32800000, 0x48000000, 0xA3000000,
};

uint32_t BitCount(uint16_t v) {
  uint32_t bits = 0;
  while (v != 0) {
    ++bits;
    v >>= 1;
  }
  return bits;
}

}  // namespace

uint32_t DissolveMask(uint32_t bits) { return kFeedbackMasks.at(bits - 7); }

// An empty rectangle copies nothing (the final corner pixel would otherwise
// be taken from outside it).
void Image::Dissolve(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                     uint16_t h) {
  if (w == 0 || h == 0) return;
  uint32_t bw = BitCount(w);
  uint32_t bh = BitCount(h);
  if (bw + bh <= 6) {
    CopyFrom(x, y, source, sx, sy, w, h);
    return;
  }
  const uint32_t mask = DissolveMask(bw + bh);
  const uint32_t column_mask = (1u << bw) - 1;
  uint32_t m = 1;
  do {
    uint32_t column = m & column_mask;
    uint32_t row = m >> bw;
    if (column < w && row < h) {
      auto c = static_cast<uint16_t>(column);
      auto r = static_cast<uint16_t>(row);
      PutPixel(static_cast<uint16_t>(x + c), static_cast<uint16_t>(y + r),
               source.GetPixel(static_cast<uint16_t>(sx + c), static_cast<uint16_t>(sy + r)));
    }
    m = (m & 1) ? (m >> 1) ^ mask : m >> 1;
  } while (m != 1);
  // State 0 is never reached: pixel (0, 0) of the rectangle.
  PutPixel(x, y, source.GetPixel(sx, sy));
}

}  // namespace gfx
