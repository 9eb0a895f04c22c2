// Line: straight runs for axis-parallel lines, Bresenham otherwise.
#include <cstdint>
#include <cstdlib>

#include "gfx/image.h"

namespace gfx {

// Draws a line with both end points included, handing vertical and horizontal ones to VLine and
// HLine from their lower coordinate. Other lines advance one pixel per pass along the longer axis,
// while d decides when the shorter axis steps too; exact diagonals take the second loop.
void Image::Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  if (x1 == x2) {
    uint16_t top = y1 < y2 ? y1 : y2;
    VLine(x1, top, static_cast<uint16_t>((y1 < y2 ? y2 - y1 : y1 - y2) + 1), colour);
    return;
  }
  if (y1 == y2) {
    uint16_t left = x1 < x2 ? x1 : x2;
    HLine(left, y1, static_cast<uint16_t>((x1 < x2 ? x2 - x1 : x1 - x2) + 1), colour);
    return;
  }
  int32_t dx = int32_t{x2} - x1;
  int32_t dy = int32_t{y2} - y1;
  int32_t ax = 2 * std::abs(dx);
  int32_t ay = 2 * std::abs(dy);
  uint16_t sx = dx > 0 ? 1 : 0xFFFF;  // steps wrap like 16-bit registers
  uint16_t sy = dy > 0 ? 1 : 0xFFFF;
  uint16_t x = x1;
  uint16_t y = y1;
  if (ax > ay) {
    // From (0,0) to (4,2), ax = 8, ay = 4 and d starts at 0, which plots (0,0), (1,1), (2,1),
    // (3,2), (4,2).
    int32_t d = ay - ax / 2;
    for (;;) {
      PutPixel(x, y, colour);
      if (x == x2) return;
      if (d >= 0) {
        y = static_cast<uint16_t>(y + sy);
        d -= ax;
      }
      x = static_cast<uint16_t>(x + sx);
      d += ay;
    }
  }
  int32_t d = ax - ay / 2;
  for (;;) {
    PutPixel(x, y, colour);
    if (y == y2) return;
    if (d >= 0) {
      x = static_cast<uint16_t>(x + sx);
      d -= ay;
    }
    y = static_cast<uint16_t>(y + sy);
    d += ax;
  }
}

}  // namespace gfx
