// The copy operations of images whose pixels are plain memory: the source
// writes each row straight into the target's bytes. `at(x, y)` gives the
// address of a target pixel; rows need not be contiguous with each other.
#pragma once
#include <cstdint>

#include "gfx/image.h"
#include "gfx/span_list.h"

namespace gfx {

template <class PixelAddress>
void CopyRowsInto(PixelAddress at, uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                  uint16_t w, uint16_t h) {
  if (w == 0) return;
  for (uint16_t i = 0; i < h; ++i) {
    source.GetRow(at(x, static_cast<uint16_t>(y + i)), sx, static_cast<uint16_t>(sy + i), w);
  }
}

template <class PixelAddress>
void CopyRowsIntoUntil(PixelAddress at, uint16_t x, uint16_t y, Image& source, uint16_t sx,
                       uint16_t sy, uint16_t w, uint16_t h, const RowStop& stop) {
  for (uint16_t i = 0; i < h; ++i) {
    if (stop && stop(i)) return;  // no callback: copy every row
    if (w > 0) {
      source.GetRow(at(x, static_cast<uint16_t>(y + i)), sx, static_cast<uint16_t>(sy + i), w);
    }
  }
}

template <class PixelAddress>
void CopyRowsIntoMasked(PixelAddress at, uint16_t x, uint16_t y, Image& source, uint16_t sx,
                        uint16_t sy, uint16_t w, uint16_t h, uint8_t key) {
  if (w == 0) return;
  for (uint16_t i = 0; i < h; ++i) {
    source.GetRowMasked(at(x, static_cast<uint16_t>(y + i)), sx, static_cast<uint16_t>(sy + i), w,
                        key);
  }
}

template <class PixelAddress>
void CopySpansInto(PixelAddress at, uint16_t x, uint16_t y, Image& source, const SpanList& spans) {
  const Span* runs = spans.Runs();
  for (uint16_t i = 0; i < spans.Count; ++i) {
    const Span& run = runs[i];
    if (run.Length == 0) continue;
    source.GetRow(at(static_cast<uint16_t>(x + run.X), static_cast<uint16_t>(y + run.Y)),
                  static_cast<uint16_t>(spans.X0 + run.X), static_cast<uint16_t>(spans.Y0 + run.Y),
                  run.Length);
  }
}

}  // namespace gfx
