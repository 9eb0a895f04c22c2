// The operations the Image base class supplies itself: sizes and scaling,
// the masked rows, the state block, Clear and VLine.
#include "gfx/image_defaults.h"

#include <cstring>

#include "gfx/image.h"
#include "mem/heap.h"

namespace gfx {

uint32_t LargestFreeBlock() { return mem::ObjectMemory().MaxAvail(); }

// A request the heap leaves unfilled keeps block_ null, so Valid() tells whether Data() may be
// used.
HeapBlock::HeapBlock(uint16_t size) : size_(size) { mem::ObjectMemory().GetMem(block_, size); }

HeapBlock::~HeapBlock() {
  if (block_ != nullptr) mem::ObjectMemory().FreeMem(block_, size_);
}

Image::~Image() = default;

void Image::Draw(Image& target, uint16_t x, uint16_t y) {
  target.CopyFrom(x, y, *this, 0, 0, Width, Height);
}

// A Width of 0 wraps to 65535.
uint16_t Image::MaxX() const { return static_cast<uint16_t>(Width - 1); }
uint16_t Image::MaxY() const { return static_cast<uint16_t>(Height - 1); }
uint16_t Image::CenterX() const { return Width >> 1; }
uint16_t Image::CenterY() const { return Height >> 1; }

// The virtual plane is 40000 x 30000; the product fits 32 bits unsigned.
uint16_t Image::ScaleX(uint16_t v) const {
  // Widening v first keeps even 65535 x 65535 within 32 bits. With Width 320, v = 20000 gives 160
  // and 39999 gives 319, but 40000 gives 320, one past the last column.
  return static_cast<uint16_t>(uint32_t{v} * Width / 40000u);
}
uint16_t Image::ScaleY(uint16_t v) const {
  return static_cast<uint16_t>(uint32_t{v} * Height / 30000u);
}

// Reads through the virtual GetPixel, so a class that supplies only that still gets working masked
// rows.
void Image::GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count, uint8_t key) {
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t p = GetPixel(static_cast<uint16_t>(x + i), y);
    if (p != key) buffer[i] = p;
  }
}

void* Image::SaveState() {
  constexpr uint16_t size = 2;
  void* block = nullptr;
  mem::ObjectMemory().GetMem(block, size);
  // The size goes in the first two bytes because FreeStateBlock reads it back from there. When the
  // block is null nothing is written, and the caller receives nullptr.
  if (block != nullptr) std::memcpy(block, &size, sizeof size);
  return block;
}

void Image::RestoreState(void* block) {}

void Image::Clear(uint8_t colour) {
  // Each row goes through the virtual HLine; a Height of 0 draws nothing.
  for (uint16_t row = 0; row < Height; ++row) HLine(0, row, Width, colour);
}

void Image::VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  for (uint16_t i = 0; i < len; ++i) PutPixel(x, static_cast<uint16_t>(y + i), colour);
}

void Image::PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                         uint8_t key) {
  for (uint16_t i = 0; i < count; ++i) {
    if (buffer[i] != key) PutPixel(static_cast<uint16_t>(x + i), y, buffer[i]);
  }
}

void FreeStateBlock(void*& block) {
  if (block == nullptr) return;
  uint16_t size;
  // The size has to be read before the block is freed. Since it comes from the block itself, a
  // derived class may return a longer state block and still have it freed correctly, provided it
  // starts with its full size.
  std::memcpy(&size, block, sizeof size);
  mem::ObjectMemory().FreeMem(block, size);
  block = nullptr;
}

}  // namespace gfx
