// SpanList: the non-transparent runs of a rectangle of an image, used to draw
// masked sprites (the mouse pointer) with one PutRow per run.
//
// One main-heap block of 10 + 6 x Count bytes, 16-bit little-endian fields:
// the 10-byte header below, then Count runs stored row by row from the top,
// left to right within a row.
#pragma once
#include <cstdint>

namespace gfx {

class Image;

struct Span {
  uint16_t X;       // relative to X0
  uint16_t Y;       // relative to Y0
  uint16_t Length;  // a maximal stretch of pixels other than the key colour
};
static_assert(sizeof(Span) == 6);

struct SpanList {
  uint16_t X0;          // left edge of the scanned rectangle in the source
  uint16_t Y0;          // its top edge
  uint16_t SpanWidth;   // its width
  uint16_t SpanHeight;  // its height
  uint16_t Count;       // number of runs

  // The runs follow the header in the same block.
  Span* Runs() { return reinterpret_cast<Span*>(this + 1); }
  const Span* Runs() const { return reinterpret_cast<const Span*>(this + 1); }
};
static_assert(sizeof(SpanList) == 10);

constexpr uint32_t SpanListBytes(uint16_t count) { return 10u + 6u * count; }

// The runs of the w x h rectangle at (x0, y0) of image; pixels equal to key
// are transparent. When the work list fills up, GraphError is 3 and the list
// holds the runs found so far. nullptr only when the heap cannot hold the list.
SpanList* BuildSpanList(Image& image, uint16_t x0, uint16_t y0, uint16_t w, uint16_t h,
                        uint8_t key);

// Frees the block with its size 10 + 6 x Count and sets list to nullptr.
void FreeSpanList(SpanList*& list);

}  // namespace gfx
