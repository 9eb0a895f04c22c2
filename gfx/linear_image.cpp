/*
 * Keeps an off-screen picture's pixels in a single heap block and remembers its byte count, which
 * freeing the block needs.
 */
#include "gfx/linear_image.h"

#include <cstring>

#include "mem/heap.h"

namespace gfx {

LinearImage::LinearImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data) {
  InitFromPcx(pcx_file, palette, caller_data);
}

LinearImage::~LinearImage() { Release(); }

void LinearImage::Allocate(uint16_t w, uint16_t h, uint8_t& error) {
  // Held in 32 bits until checked: 300 x 220 gives 66000, which 16 bits would wrap to 464, passing
  // the limit.
  const uint32_t n = uint32_t{w} * h;
  if (n > mem::MaxBlockBytes || n > mem::ObjectMemory().MaxAvail()) {
    error = 3;
    return;
  }
  error = 0;
  // Zero area succeeds without a block, so Buffer can be null after error 0.
  if (n == 0) return;
  void* block = nullptr;
  mem::ObjectMemory().GetMem(block, static_cast<uint16_t>(n));
  if (block == nullptr) {
    error = 3;
    return;
  }
  Buffer = static_cast<uint8_t*>(block);
  buffer_bytes_ = static_cast<uint16_t>(n);
}

void LinearImage::Release() {
  if (Buffer == nullptr) return;
  void* block = Buffer;
  mem::ObjectMemory().FreeMem(block, buffer_bytes_);
  Buffer = nullptr;
  buffer_bytes_ = 0;
}

void LinearImage::Clear(uint8_t colour) {
  if (Buffer != nullptr) std::memset(Buffer, colour, std::size_t{Width} * Height);
}

void LinearImage::VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  uint8_t* p = At(x, y);
  // Adding Width moves down one row in the same column.
  for (uint16_t i = 0; i < len; ++i, p += Width) *p = colour;
}

}  // namespace gfx
