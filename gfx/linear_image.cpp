/*
 * Pixels live in a single heap block with no gaps between rows, which lets row operations be plain
 * memory copies and fills. Allocate obtains the block and Release returns it, while the drawing
 * methods find their bytes through At. At relies on Buffer and on Width as the row stride, and
 * Allocate sets only the buffer and its byte count, so Width and Height must be made to agree with
 * the block separately.
 */
#include "gfx/linear_image.h"

#include <cstring>

#include "gfx/addressable_copies.h"
#include "gfx/span_list.h"
#include "mem/heap.h"

namespace gfx {

LinearImage::LinearImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data) {
  // During construction, virtual calls resolve to LinearImage's overrides, not to those of a class
  // derived from it.
  InitFromPcx(pcx_file, palette, caller_data);
}

// Release belongs in this destructor because a base destructor could no longer dispatch to this
// override.
LinearImage::~LinearImage() { Release(); }

void LinearImage::Allocate(uint16_t w, uint16_t h, uint8_t& error) {
  // The product is formed in 32 bits and checked before it is narrowed: 320 x 200 = 64000 can
  // pass, while 640 x 480 = 307200 is refused instead of being cut to 45056.
  const uint32_t n = uint32_t{w} * h;
  if (n > mem::MaxBlockBytes || n > mem::ObjectMemory().MaxAvail()) {
    error = 3;
    return;
  }
  error = 0;
  // An empty image counts as success and leaves Buffer untouched.
  if (n == 0) return;
  void* block = nullptr;
  mem::ObjectMemory().GetMem(block, static_cast<uint16_t>(n));
  if (block == nullptr) {
    error = 3;
    return;
  }
  Buffer = static_cast<uint8_t*>(block);
  // Release must hand back exactly the size requested, so it is kept here and not recomputed from
  // Width and Height, which are public and may change.
  buffer_bytes_ = static_cast<uint16_t>(n);
}

void LinearImage::Release() {
  // Clearing Buffer below makes a second Release do nothing, so an explicit call followed by the
  // destructor frees the block once.
  if (Buffer == nullptr) return;
  void* block = Buffer;
  mem::ObjectMemory().FreeMem(block, buffer_bytes_);
  Buffer = nullptr;
  buffer_bytes_ = 0;
}

uint8_t LinearImage::GetPixel(uint16_t x, uint16_t y) { return *At(x, y); }

void LinearImage::PutPixel(uint16_t x, uint16_t y, uint8_t colour) { *At(x, y) = colour; }

void LinearImage::GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  // Rows are contiguous, so x + count beyond Width would run into the next row.
  if (count > 0) std::memcpy(buffer, At(x, y), count);
}

void LinearImage::GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                               uint8_t key) {
  const uint8_t* row = At(x, y);
  for (uint16_t i = 0; i < count; ++i) {
    if (row[i] != key) buffer[i] = row[i];
  }
}

void LinearImage::PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  if (count > 0) std::memcpy(At(x, y), buffer, count);
}

void LinearImage::PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                               uint8_t key) {
  uint8_t* row = At(x, y);
  for (uint16_t i = 0; i < count; ++i) {
    if (buffer[i] != key) row[i] = buffer[i];
  }
}

void LinearImage::Clear(uint8_t colour) {
  // One fill covers the whole image because rows have no padding; an image without a block is
  // skipped.
  if (Buffer != nullptr) std::memset(Buffer, colour, std::size_t{Width} * Height);
}

void LinearImage::HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  if (len > 0) std::memset(At(x, y), colour, len);
}

void LinearImage::VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  uint8_t* p = At(x, y);
  // Adding Width moves down one row: at Width 320, a line from (5, 2) writes bytes 645, 965 and so
  // on.
  for (uint16_t i = 0; i < len; ++i, p += Width) *p = colour;
}

// The copies let the source write each row straight into the image's bytes.
void LinearImage::CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                           uint16_t w, uint16_t h) {
  // The address function captures this, so it uses the Buffer and Width current at each call.
  CopyRowsInto(PixelAddress(), x, y, source, sx, sy, w, h);
}

void LinearImage::CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                                uint16_t w, uint16_t h, const RowStop& stop) {
  CopyRowsIntoUntil(PixelAddress(), x, y, source, sx, sy, w, h, stop);
}

void LinearImage::CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                                 uint16_t w, uint16_t h, uint8_t key) {
  CopyRowsIntoMasked(PixelAddress(), x, y, source, sx, sy, w, h, key);
}

void LinearImage::CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans) {
  CopySpansInto(PixelAddress(), x, y, source, spans);
}

}  // namespace gfx
