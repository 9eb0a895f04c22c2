// LinearImage: an off-screen image in one main-heap block of Width x Height
// bytes (at most 65520), pixel (x, y) at byte x + y x Width.
#pragma once
#include "gfx/offscreen_image.h"

namespace gfx {

class LinearImage : public OffscreenImage {
 public:
  LinearImage() = default;
  // InitFromPcx: the image takes the picture's size and pixels.
  LinearImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data);
  ~LinearImage() override;  // Done: Release, then destroy

  uint8_t GetPixel(uint16_t x, uint16_t y) override;
  void GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override;
  void GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count, uint8_t key) override;
  void PutPixel(uint16_t x, uint16_t y, uint8_t colour) override;
  void Clear(uint8_t colour) override;
  void HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;
  void VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;
  void PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) override;
  void PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                    uint8_t key) override;
  void CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                uint16_t h) override;
  void CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                     uint16_t h, const RowStop& stop) override;
  void CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                      uint16_t h, uint8_t key) override;
  void CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans) override;

  // Error 3 when w x h exceeds 65520 or the largest free heap block.
  void Allocate(uint16_t w, uint16_t h, uint8_t& error) override;
  void Release() override;

  uint8_t* Buffer = nullptr;  // Width x Height bytes, row after row

 private:
  uint8_t* At(uint16_t x, uint16_t y) const { return Buffer + x + uint32_t{y} * Width; }
  auto PixelAddress() const {
    return [this](uint16_t x, uint16_t y) { return At(x, y); };
  }
  uint16_t buffer_bytes_ = 0;  // the size Release gives back
};

}  // namespace gfx
