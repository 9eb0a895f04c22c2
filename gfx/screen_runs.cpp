// Screen runs: horizontal runs and rows as block moves through the windows,
// and vertical runs bank by bank.
#include "gfx/screen_runs.h"

#include <cstddef>
#include <cstring>

namespace gfx {

void Screen::HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  ForEachChunk(WriteWindow, WriteSegment, Address(x, y), len,
               [&](uint8_t* host, uint16_t, uint16_t n) { std::memset(host, colour, n); });
}

void Screen::GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  if (!ready_) std::memset(buffer, 0, count);
  ForEachChunk(
      ReadWindow, ReadSegment, Address(x, y), count,
      [&](uint8_t* host, uint16_t done, uint16_t n) { std::memcpy(buffer + done, host, n); });
}

void Screen::GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count, uint8_t key) {
  ForEachChunk(ReadWindow, ReadSegment, Address(x, y), count,
               [&](uint8_t* host, uint16_t done, uint16_t n) {
                 for (uint16_t i = 0; i < n; ++i) {
                   if (host[i] != key) buffer[done + i] = host[i];
                 }
               });
}

void Screen::PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  ForEachChunk(
      WriteWindow, WriteSegment, Address(x, y), count,
      [&](uint8_t* host, uint16_t done, uint16_t n) { std::memcpy(host, buffer + done, n); });
}

void Screen::PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                          uint8_t key) {
  ForEachChunk(WriteWindow, WriteSegment, Address(x, y), count,
               [&](uint8_t* host, uint16_t done, uint16_t n) {
                 for (uint16_t i = 0; i < n; ++i) {
                   if (buffer[done + i] != key) host[i] = buffer[done + i];
                 }
               });
}

// When the first pixel and the line below the last share a bank, all pixels
// go through one mapping; otherwise each bank takes the pixels below its end
// and the next offset carries over into the following bank.
void Screen::VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  if (!ready_ || len == 0 || BytesPerLine == 0) return;
  const uint32_t bank_bytes = 1u << BankShift;
  uint32_t address = Address(x, y);
  const uint32_t below = address + uint32_t{len} * BytesPerLine;
  uint32_t left = len;
  while (left > 0) {
    const uint32_t offset = address & (bank_bytes - 1);
    uint32_t n = (bank_bytes - offset - 1) / BytesPerLine + 1;
    if ((address >> BankShift) == (below >> BankShift) || n > left) n = left;
    uint8_t* host = Map(WriteWindow, WriteSegment, address);
    for (uint32_t i = 0; i < n; ++i) host[size_t{i} * BytesPerLine] = colour;
    address += n * BytesPerLine;
    left -= n;
  }
}

}  // namespace gfx
