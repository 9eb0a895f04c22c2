/*
 * Stores an image as separately allocated rows and does its pixel, run and copy work on their
 * bytes. Allocate fills the Rows table and Release empties it; in between, At turns a coordinate
 * into a byte address for the other methods. At checks no bounds, so callers must stay within
 * Width and Height, and a run must end inside its row.
 */
#include "gfx/row_image.h"

#include <cstring>

#include "gfx/addressable_copies.h"
#include "gfx/span_list.h"
#include "mem/heap.h"

namespace gfx {

RowImage::RowImage(std::string_view pcx_file, Palette* palette, uint8_t* caller_data) {
  InitFromPcx(pcx_file, palette, caller_data);
}

// Release is called here because a base destructor could no longer reach this override.
RowImage::~RowImage() { Release(); }

void RowImage::Allocate(uint16_t w, uint16_t h, uint8_t& error) {
  // Tested before any member changes. A 320 x 200 image needs 200 x 324 = 64800 bytes in one free
  // block, though the rows are then requested singly and can still fail.
  if (mem::ObjectMemory().MaxAvail() < uint32_t{h} * (uint32_t{w} + 4)) {
    error = 3;
    return;
  }
  error = 0;
  Width = w;
  Height = h;
  // The null entries let Release clean up a half-filled table. Old pointers are overwritten, so
  // call Release before allocating again.
  Rows.assign(h, nullptr);
  row_bytes_ = w;
  // A zero width succeeds with h null rows and no heap blocks.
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
    // Each block goes back with the size it was requested with, so row_bytes_ is cleared only
    // after the loop.
    mem::ObjectMemory().FreeMem(block, row_bytes_);
    row = nullptr;
  }
  Rows.clear();
  row_bytes_ = 0;
}

uint8_t RowImage::GetPixel(uint16_t x, uint16_t y) { return *At(x, y); }

void RowImage::PutPixel(uint16_t x, uint16_t y, uint8_t colour) { *At(x, y) = colour; }

void RowImage::GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  // With a count of 0, At is not evaluated and Rows is not indexed.
  if (count > 0) std::memcpy(buffer, At(x, y), count);
}

void RowImage::GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count, uint8_t key) {
  const uint8_t* row = At(x, y);
  for (uint16_t i = 0; i < count; ++i) {
    // Key pixels leave the buffer as it was: with key 0, a row of 5 0 7 over 1 2 3 gives 5 2 7.
    if (row[i] != key) buffer[i] = row[i];
  }
}

void RowImage::PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  if (count > 0) std::memcpy(At(x, y), buffer, count);
}

void RowImage::PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                            uint8_t key) {
  uint8_t* row = At(x, y);
  for (uint16_t i = 0; i < count; ++i) {
    if (buffer[i] != key) row[i] = buffer[i];
  }
}

void RowImage::HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  if (len > 0) std::memset(At(x, y), colour, len);
}

void RowImage::VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  // Rows are separate blocks with no fixed distance between them, so each pixel looks up its own
  // row.
  for (uint16_t i = 0; i < len; ++i) *At(x, static_cast<uint16_t>(y + i)) = colour;
}

// The copies let the source write each row straight into the image's bytes.
void RowImage::CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy, uint16_t w,
                        uint16_t h) {
  CopyRowsInto(PixelAddress(), x, y, source, sx, sy, w, h);
}

void RowImage::CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                             uint16_t w, uint16_t h, const RowStop& stop) {
  CopyRowsIntoUntil(PixelAddress(), x, y, source, sx, sy, w, h, stop);
}

void RowImage::CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                              uint16_t w, uint16_t h, uint8_t key) {
  CopyRowsIntoMasked(PixelAddress(), x, y, source, sx, sy, w, h, key);
}

void RowImage::CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans) {
  CopySpansInto(PixelAddress(), x, y, source, spans);
}

}  // namespace gfx
