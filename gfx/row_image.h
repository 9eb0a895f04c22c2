// RowImage: an off-screen image with one main-heap block of Width bytes per
// row, for pictures larger than one 65520-byte block; pixel (x, y) is byte x
// of row y.
#pragma once
#include <vector>

#include "gfx/memory_image.h"

namespace gfx {

class RowImage : public MemoryImage<RowImage> {
 public:
  RowImage() = default;
  // InitFromPcx: the image takes the picture's size and pixels.
  RowImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data);
  ~RowImage() override;  // Done: Release, then destroy

  void VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) override;

  // Sets Width and Height. Error 3 when the largest free heap block is
  // smaller than h x (w + 4), or when a row cannot be had (nothing is then
  // kept).
  void Allocate(uint16_t w, uint16_t h, uint8_t& error) override;
  void Release() override;

  // One row block per row. The table itself is host memory: on this machine
  // a pointer is 8 bytes, not the 4 the heap check counts per row.
  std::vector<uint8_t*> Rows;

 private:
  friend class MemoryImage<RowImage>;
  uint8_t* At(uint16_t x, uint16_t y) const { return Rows[y] + x; }
  uint16_t row_bytes_ = 0;  // the size of each row block
};

}  // namespace gfx
