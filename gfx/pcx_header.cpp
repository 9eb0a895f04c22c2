/*
 * Converts PCX headers between their 128 file bytes and the PcxHeader struct, fills in the header
 * of a new picture, and moves caller data through two header areas. Parsing and serializing use
 * the same offsets, so a change to one needs the same change in the other. PutCallerData alters
 * only the struct, so it must run before SerializePcxHeader to reach the bytes.
 */
#include "gfx/pcx_header.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"

namespace gfx {

using platform::ReadLe16;
using platform::WriteLe16;

// Checks no values; LoadPcx tests the header with Loadable before using its sizes.
PcxHeader ParsePcxHeader(std::span<const uint8_t, PcxHeaderBytes> bytes) {
  const uint8_t* p = bytes.data();
  PcxHeader h{};
  h.Manufacturer = p[0];
  h.Version = p[1];
  h.Encoding = p[2];
  h.BitsPerPixel = p[3];
  h.Xmin = ReadLe16(p + 4);
  h.Ymin = ReadLe16(p + 6);
  h.Xmax = ReadLe16(p + 8);
  h.Ymax = ReadLe16(p + 10);
  h.HorizontalResolution = ReadLe16(p + 12);
  h.VerticalResolution = ReadLe16(p + 14);
  std::memcpy(h.Colours16, p + 16, sizeof h.Colours16);
  h.Reserved = p[64];
  h.Planes = p[65];
  h.BytesPerLine = ReadLe16(p + 66);
  h.PaletteInfo = ReadLe16(p + 68);
  std::memcpy(h.Filler, p + 70, sizeof h.Filler);
  return h;
}

PcxHeaderBytesArray SerializePcxHeader(const PcxHeader& h) {
  PcxHeaderBytesArray bytes{};
  uint8_t* p = bytes.data();
  p[0] = h.Manufacturer;
  p[1] = h.Version;
  p[2] = h.Encoding;
  p[3] = h.BitsPerPixel;
  WriteLe16(p + 4, h.Xmin);
  WriteLe16(p + 6, h.Ymin);
  WriteLe16(p + 8, h.Xmax);
  WriteLe16(p + 10, h.Ymax);
  WriteLe16(p + 12, h.HorizontalResolution);
  WriteLe16(p + 14, h.VerticalResolution);
  std::memcpy(p + 16, h.Colours16, sizeof h.Colours16);
  p[64] = h.Reserved;
  p[65] = h.Planes;
  WriteLe16(p + 66, h.BytesPerLine);
  WriteLe16(p + 68, h.PaletteInfo);
  std::memcpy(p + 70, h.Filler, sizeof h.Filler);
  return bytes;
}

PcxHeader MakePcxHeader(uint16_t w, uint16_t h) {
  PcxHeader header{};
  header.Manufacturer = PcxManufacturer;
  header.Version = PcxVersion;
  header.Encoding = PcxRunLength;
  header.BitsPerPixel = 8;
  // Inclusive bounds: w = 320 gives Xmax 319, and w = 0 wraps to 65535.
  header.Xmax = static_cast<uint16_t>(w - 1);
  header.Ymax = static_cast<uint16_t>(h - 1);
  header.Planes = 1;
  header.BytesPerLine = w;
  return header;
}

void PutCallerData(PcxHeader& header, const uint8_t* block) {
  if (block == nullptr) return;
  // n counts the length byte itself: n = 60 puts 48 bytes in Colours16 and 12 in Filler.
  const std::size_t n = block[0];
  std::memcpy(header.Colours16, block, std::min(n, PcxCallerPart1Bytes));
  if (n > PcxCallerPart1Bytes) {
    std::memcpy(header.Filler, block + PcxCallerPart1Bytes,
                std::min(n - PcxCallerPart1Bytes, PcxCallerPart2Bytes));
  }
}

// n is taken from the block before the copy overwrites its first byte.
void GetCallerData(const PcxHeader& header, uint8_t* block) {
  if (block == nullptr) return;
  // The caller's n limits the copy, not the length stored in the header, so block[0] must be set
  // before the call; 0 copies nothing.
  const std::size_t n = block[0];
  std::memcpy(block, header.Colours16, std::min(n, PcxCallerPart1Bytes));
  if (n > PcxCallerPart1Bytes) {
    std::memcpy(block + PcxCallerPart1Bytes, header.Filler,
                std::min(n - PcxCallerPart1Bytes, PcxCallerPart2Bytes));
  }
}

}  // namespace gfx
