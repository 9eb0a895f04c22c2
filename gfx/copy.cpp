// The generic copies between two images: each row goes through one heap
// buffer of the rectangle's width, taken once per call.
//
// A buffer the heap cannot give leaves the target untouched and reports a
// lack of memory (writing through a nil buffer is not an option).
#include <cstdint>

#include "gfx/graph_error.h"
#include "gfx/image.h"
#include "gfx/image_defaults.h"
#include "gfx/span_list.h"

namespace gfx {
namespace {

// Copies rows 0 .. h-1 until stop(row) says otherwise; put(buffer, row).
template <typename Stop, typename Put>
void CopyRows(Image& source, uint16_t sx, uint16_t sy, uint16_t w, uint16_t h, Stop stop, Put put) {
  if (w == 0 || h == 0) return;
  HeapBlock buffer(w);
  if (!buffer.Valid()) {
    SetGraphError(GraphCode::NoMemory);
    return;
  }
  for (uint16_t i = 0; i < h; ++i) {
    if (stop(i)) return;
    source.GetRow(buffer.Data(), sx, static_cast<uint16_t>(sy + i), w);
    put(buffer.Data(), i);
  }
}

bool NeverStop(uint16_t) { return false; }

}  // namespace

void Image::CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                     uint16_t h) {
  CopyRows(source, sx, sy, w, h, NeverStop, [&](const uint8_t* row, uint16_t i) {
    PutRow(row, x, static_cast<uint16_t>(y + i), w);
  });
}

void Image::CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                          uint16_t w, uint16_t h, const RowStop& stop) {
  CopyRows(
      source, sx, sy, w, h, [&](uint16_t i) { return stop && stop(i); },
      [&](const uint8_t* row, uint16_t i) { PutRow(row, x, static_cast<uint16_t>(y + i), w); });
}

void Image::CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                           uint16_t w, uint16_t h, uint8_t key) {
  CopyRows(source, sx, sy, w, h, NeverStop, [&](const uint8_t* row, uint16_t i) {
    PutRowMasked(row, x, static_cast<uint16_t>(y + i), w, key);
  });
}

void Image::CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans) {
  if (spans.Count == 0 || spans.SpanWidth == 0) return;
  HeapBlock buffer(spans.SpanWidth);
  if (!buffer.Valid()) {
    SetGraphError(GraphCode::NoMemory);
    return;
  }
  const Span* runs = spans.Runs();
  for (uint16_t i = 0; i < spans.Count; ++i) {
    const Span& run = runs[i];
    source.GetRow(buffer.Data(), static_cast<uint16_t>(spans.X0 + run.X),
                  static_cast<uint16_t>(spans.Y0 + run.Y), run.Length);
    PutRow(buffer.Data(), static_cast<uint16_t>(x + run.X), static_cast<uint16_t>(y + run.Y),
           run.Length);
  }
}

}  // namespace gfx
