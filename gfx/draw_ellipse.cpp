// Ellipse and FilledEllipse: one midpoint walk from the top of the ellipse
// (X = 0, Y = ry) down to its widest row, mirrored into the four quadrants.
//
// The error terms are kept in 64 bits: the walk is the same as with 32-bit
// terms whenever those do not overflow, and radii beyond about 1000 pixels
// (where 2 x rx^2 x ry leaves 32 bits) still give a closed outline.
#include <cstdint>

#include "gfx/image.h"

namespace gfx {
namespace {

class EllipseWalk {
 public:
  EllipseWalk(uint16_t rx, uint16_t ry)
      : y_(ry), a_(2 * int64_t{rx} * rx), b_(2 * int64_t{ry} * ry), u_(a_ * ry - 1), d_(u_ / 2) {}

  bool Done() const { return y_ < 0; }
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }

  void Step() {
    if (d_ >= 0) {
      t_ += b_;
      d_ = d_ - t_ - 1;
      ++x_;
    }
    if (d_ < 0) {
      u_ -= a_;
      d_ = d_ + u_ - 1;
      --y_;
    }
  }

 private:
  int32_t x_ = 0;
  int32_t y_;
  int64_t a_;
  int64_t b_;
  int64_t t_ = 1;
  int64_t u_;
  int64_t d_;
};

uint16_t Offset(uint16_t c, int32_t delta) { return static_cast<uint16_t>(c + delta); }

// The four mirror points of (x, y), each plotted once on the axes.
void PlotQuadrants(Image& image, uint16_t cx, uint16_t cy, int32_t x, int32_t y, uint8_t colour) {
  image.PutPixel(Offset(cx, -x), Offset(cy, -y), colour);
  if (x != 0) image.PutPixel(Offset(cx, x), Offset(cy, -y), colour);
  if (y != 0) {
    image.PutPixel(Offset(cx, -x), Offset(cy, y), colour);
    if (x != 0) image.PutPixel(Offset(cx, x), Offset(cy, y), colour);
  }
}

}  // namespace

void Image::Ellipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry, uint8_t colour) {
  for (EllipseWalk walk(rx, ry); !walk.Done(); walk.Step()) {
    PlotQuadrants(*this, cx, cy, walk.X(), walk.Y(), colour);
  }
}

// The first point of each row draws the whole span; later points of the same
// row are plotted as by Ellipse and widen it.
void Image::FilledEllipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry, uint8_t colour) {
  int32_t spans_drawn_at = int32_t{ry} + 1;
  for (EllipseWalk walk(rx, ry); !walk.Done(); walk.Step()) {
    int32_t x = walk.X();
    int32_t y = walk.Y();
    if (y == spans_drawn_at) {
      PlotQuadrants(*this, cx, cy, x, y, colour);
      continue;
    }
    uint16_t len = static_cast<uint16_t>(2 * x + 1);
    HLine(Offset(cx, -x), Offset(cy, -y), len, colour);
    if (y != 0) HLine(Offset(cx, -x), Offset(cy, y), len, colour);
    spans_drawn_at = y;
  }
}

}  // namespace gfx
