// Rectangle, Bar and Polygon, and their inverting twins, on the elementary
// runs of the operation table.
#include <cstdint>

#include "gfx/image.h"

namespace gfx {
namespace {

uint16_t Low(uint16_t a, uint16_t b) { return a < b ? a : b; }
uint16_t Distance(uint16_t a, uint16_t b) { return static_cast<uint16_t>(a < b ? b - a : a - b); }

// The corners belong to the vertical edges; the horizontal edges hold only
// the pixels between them (none when the corners are neighbours).
template <typename VRun, typename HRun>
void Outline(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, VRun vline, HRun hline) {
  if (y1 != y2) {
    uint16_t top = Low(y1, y2);
    uint16_t len = static_cast<uint16_t>(Distance(y1, y2) + 1);
    vline(x1, top, len);
    vline(x2, top, len);
  }
  if (x1 != x2) {
    uint16_t left = static_cast<uint16_t>(Low(x1, x2) + 1);
    uint16_t len = static_cast<uint16_t>(Distance(x1, x2) - 1);
    hline(left, y1, len);
    hline(left, y2, len);
  }
}

template <typename HRun>
void Fill(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, HRun hline) {
  if (y1 > y2) {
    uint16_t t = y1;
    y1 = y2;
    y2 = t;
  }
  uint16_t left = Low(x1, x2);
  uint16_t len = static_cast<uint16_t>(Distance(x1, x2) + 1);
  for (uint32_t row = y1; row <= y2; ++row) hline(left, static_cast<uint16_t>(row), len);
}

}  // namespace

void Image::Rectangle(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  Outline(
      x1, y1, x2, y2, [&](uint16_t x, uint16_t y, uint16_t n) { VLine(x, y, n, colour); },
      [&](uint16_t x, uint16_t y, uint16_t n) { HLine(x, y, n, colour); });
}

void Image::InvertRectangle(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  Outline(
      x1, y1, x2, y2, [&](uint16_t x, uint16_t y, uint16_t n) { InvertVLine(x, y, n); },
      [&](uint16_t x, uint16_t y, uint16_t n) { InvertHLine(x, y, n); });
}

void Image::Bar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  Fill(x1, y1, x2, y2, [&](uint16_t x, uint16_t y, uint16_t n) { HLine(x, y, n, colour); });
}

void Image::InvertBar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  Fill(x1, y1, x2, y2, [&](uint16_t x, uint16_t y, uint16_t n) { InvertHLine(x, y, n); });
}

// A list of fewer than two points draws nothing (the count - 2 bound of the
// edge loop would otherwise wrap around).
void Image::Polygon(uint16_t count, const Point* points, bool closed, uint8_t colour) {
  if (count < 2) return;
  for (uint16_t i = 0; i + 1 < count; ++i) {
    Line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, colour);
  }
  if (closed) Line(points[0].x, points[0].y, points[count - 1].x, points[count - 1].y, colour);
}

}  // namespace gfx
