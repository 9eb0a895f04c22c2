// LinearImage: an off-screen image in one main-heap block of Width x Height
// bytes (at most 65520), pixel (x, y) at byte x + y x Width.
#pragma once
#include "gfx/memory_image.h"

namespace gfx {

class LinearImage : public MemoryImage<LinearImage> {
 public:
  LinearImage() = default;
  // InitFromPcx: the image takes the picture's size and pixels.
  LinearImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data);
  ~LinearImage() override;  // Done: Release, then destroy

  void Clear(uint8_t colour) override;
  void VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;

  // Error 3 when w x h exceeds 65520 or the largest free heap block.
  void Allocate(uint16_t w, uint16_t h, uint8_t& error) override;
  void Release() override;

  uint8_t* Buffer = nullptr;  // Width x Height bytes, row after row

 private:
  friend class MemoryImage<LinearImage>;
  uint8_t* At(uint16_t x, uint16_t y) const { return Buffer + x + uint32_t{y} * Width; }
  uint16_t buffer_bytes_ = 0;  // the size Release gives back
};

}  // namespace gfx
