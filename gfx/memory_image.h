// MemoryImage: the pixel, row and copy operations of the off-screen images
// whose pixels are plain memory (LinearImage, RowImage). Each goes through
// the storage class's At(x, y), the address of a pixel; the bytes of a row
// are contiguous, rows need not be contiguous with each other. The copies
// let the source write each row straight into the image's bytes.
#pragma once
#include <cstdint>
#include <cstring>

#include "gfx/offscreen_image.h"
#include "gfx/span_list.h"

namespace gfx {

template <class Storage>
class MemoryImage : public OffscreenImage {
 public:
  using OffscreenImage::OffscreenImage;

  uint8_t GetPixel(uint16_t x, uint16_t y) override { return *Pixel(x, y); }

  void GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override {
    if (count > 0) std::memcpy(buffer, Pixel(x, y), count);
  }

  void GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count, uint8_t key) override {
    const uint8_t* row = Pixel(x, y);
    for (uint16_t i = 0; i < count; ++i) {
      if (row[i] != key) buffer[i] = row[i];
    }
  }

  void PutPixel(uint16_t x, uint16_t y, uint8_t colour) override { *Pixel(x, y) = colour; }

  void HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override {
    if (len > 0) std::memset(Pixel(x, y), colour, len);
  }

  void PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override {
    if (count > 0) std::memcpy(Pixel(x, y), buffer, count);
  }

  void PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                    uint8_t key) override {
    uint8_t* row = Pixel(x, y);
    for (uint16_t i = 0; i < count; ++i) {
      if (buffer[i] != key) row[i] = buffer[i];
    }
  }

  void CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                uint16_t h) override {
    if (w == 0) return;
    for (uint16_t i = 0; i < h; ++i) {
      source.GetRow(Pixel(x, static_cast<uint16_t>(y + i)), sx, static_cast<uint16_t>(sy + i), w);
    }
  }

  void CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                     uint16_t h, const RowStop& stop) override {
    for (uint16_t i = 0; i < h; ++i) {
      if (stop && stop(i)) return;  // no callback: copy every row
      if (w > 0) {
        source.GetRow(Pixel(x, static_cast<uint16_t>(y + i)), sx, static_cast<uint16_t>(sy + i), w);
      }
    }
  }

  void CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                      uint16_t h, uint8_t key) override {
    if (w == 0) return;
    for (uint16_t i = 0; i < h; ++i) {
      source.GetRowMasked(Pixel(x, static_cast<uint16_t>(y + i)), sx, static_cast<uint16_t>(sy + i),
                          w, key);
    }
  }

  void CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans) override {
    const Span* runs = spans.Runs();
    for (uint16_t i = 0; i < spans.Count; ++i) {
      const Span& run = runs[i];
      if (run.Length == 0) continue;
      source.GetRow(Pixel(static_cast<uint16_t>(x + run.X), static_cast<uint16_t>(y + run.Y)),
                    static_cast<uint16_t>(spans.X0 + run.X),
                    static_cast<uint16_t>(spans.Y0 + run.Y), run.Length);
    }
  }

 private:
  uint8_t* Pixel(uint16_t x, uint16_t y) const {
    return static_cast<const Storage*>(this)->At(x, y);
  }
};

}  // namespace gfx
