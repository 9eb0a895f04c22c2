/*
 * Allocate takes the rows from the heap one by one and Release returns whichever Rows holds, so a
 * half-finished Allocate and the destructor share one clean-up.
 */
#include "gfx/row_image.h"

#include "mem/heap.h"

namespace gfx {

RowImage::RowImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data) {
  InitFromPcx(pcx_file, palette, caller_data);
}

RowImage::~RowImage() { Release(); }

void RowImage::Allocate(uint16_t w, uint16_t h, uint8_t& error) {
  // A 320 x 200 picture needs 200 x 324 = 64800 bytes here.
  if (mem::ObjectMemory().MaxAvail() < uint32_t{h} * (uint32_t{w} + 4)) {
    error = 3;
    return;
  }
  error = 0;
  Width = w;
  Height = h;
  Rows.assign(h, nullptr);
  // Set before the first GetMem because Release frees with this size if a later row fails.
  row_bytes_ = w;
  if (w == 0) return;
  for (uint16_t row = 0; row < h; ++row) {
    void* block = nullptr;
    if (w <= mem::MaxBlockBytes) mem::ObjectMemory().GetMem(block, w);
    if (block == nullptr) {
      Release();
      error = 3;
      return;
    }
    Rows[row] = static_cast<uint8_t*>(block);
  }
}

void RowImage::Release() {
  for (uint8_t*& row : Rows) {
    if (row == nullptr) continue;
    void* block = row;
    mem::ObjectMemory().FreeMem(block, row_bytes_);
    row = nullptr;
  }
  Rows.clear();
  row_bytes_ = 0;
}

void RowImage::VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  // Rows are separate blocks, so no fixed stride leads from one pixel to the next.
  for (uint16_t i = 0; i < len; ++i) *At(x, static_cast<uint16_t>(y + i)) = colour;
}

}  // namespace gfx
