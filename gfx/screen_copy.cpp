// Screen copies. With two windows the source reads each row straight into
// the write window (in two pieces around a bank switch when the row crosses
// the window's end); with one window the source's own reads could move that
// window, so each row goes through a heap buffer as in the generic copies.
#include "gfx/screen_runs.h"
#include "gfx/span_list.h"

namespace gfx {

template <typename RowSink>
void Screen::CopyRowsDirect(uint16_t x, uint16_t y, uint16_t w, uint16_t h, RowSink sink) {
  for (uint16_t i = 0; i < h; ++i) {
    if (!sink.Begin(i)) return;
    ForEachChunk(WriteWindow, WriteSegment, Address(x, static_cast<uint16_t>(y + i)), w,
                 [&](uint8_t* host, uint16_t done, uint16_t n) { sink.Read(host, done, n, i); });
  }
}

namespace {

// Reads rows of source at (sx, sy + i), piece by piece, into the window.
struct SourceRows {
  Image& source;
  uint16_t sx;
  uint16_t sy;
  const RowStop* stop = nullptr;
  bool masked = false;
  uint8_t key = 0;

  bool Begin(uint16_t i) const { return stop == nullptr || !*stop || !(*stop)(i); }
  void Read(uint8_t* host, uint16_t done, uint16_t n, uint16_t i) const {
    const auto column = static_cast<uint16_t>(sx + done);
    const auto row = static_cast<uint16_t>(sy + i);
    if (masked) {
      source.GetRowMasked(host, column, row, n, key);
    } else {
      source.GetRow(host, column, row, n);
    }
  }
};

}  // namespace

void Screen::CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                      uint16_t h) {
  if (!TwoWindows) return Image::CopyFrom(x, y, source, sx, sy, w, h);
  CopyRowsDirect(x, y, w, h, SourceRows{source, sx, sy});
}

void Screen::CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                           uint16_t w, uint16_t h, const RowStop& stop) {
  if (!TwoWindows) return Image::CopyFromUntil(x, y, source, sx, sy, w, h, stop);
  CopyRowsDirect(x, y, w, h, SourceRows{source, sx, sy, &stop});
}

void Screen::CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                            uint16_t w, uint16_t h, uint8_t key) {
  if (!TwoWindows) return Image::CopyFromMasked(x, y, source, sx, sy, w, h, key);
  CopyRowsDirect(x, y, w, h, SourceRows{source, sx, sy, nullptr, true, key});
}

void Screen::CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans) {
  if (!TwoWindows) return Image::CopyFromSpans(x, y, source, spans);
  const Span* runs = spans.Runs();
  for (uint16_t i = 0; i < spans.Count; ++i) {
    const Span& run = runs[i];
    SourceRows rows{source, static_cast<uint16_t>(spans.X0 + run.X),
                    static_cast<uint16_t>(spans.Y0 + run.Y)};
    ForEachChunk(WriteWindow, WriteSegment,
                 Address(static_cast<uint16_t>(x + run.X), static_cast<uint16_t>(y + run.Y)),
                 run.Length,
                 [&](uint8_t* host, uint16_t done, uint16_t n) { rows.Read(host, done, n, 0); });
  }
}

}  // namespace gfx
