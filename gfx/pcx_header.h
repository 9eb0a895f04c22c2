// The 128-byte PCX file header, little-endian, and the toolkit's use of it:
// 8-bit, one plane, run-length encoded, with an optional 769-byte palette
// block (marker 12, then 256 x r, g, b in 8 bits) at the end of the file.
// The header's two palette/filler areas can carry a small block of caller
// data whose first byte is its length.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gfx {

constexpr std::size_t PcxHeaderBytes = 128;
constexpr std::size_t PcxPaletteBlockBytes = 769;  // marker + 768 colour bytes
constexpr uint8_t PcxManufacturer = 10;
constexpr uint8_t PcxVersion = 5;
constexpr uint8_t PcxRunLength = 1;
constexpr uint8_t PcxPaletteMarker = 12;

// Caller data: bytes 0..47 of the block go to the 16-colour palette area,
// bytes 48..105 to the filler at offset 70; at most 106 bytes survive.
constexpr std::size_t PcxCallerPart1Offset = 16;
constexpr std::size_t PcxCallerPart1Bytes = 48;
constexpr std::size_t PcxCallerPart2Offset = 70;
constexpr std::size_t PcxCallerPart2Bytes = 58;

struct PcxHeader {
  uint8_t Manufacturer;           // 0: 10
  uint8_t Version;                // 1: 5 = 3.0 with a 256-colour palette block
  uint8_t Encoding;               // 2: 1 = run-length
  uint8_t BitsPerPixel;           // 3: 8
  uint16_t Xmin;                  // 4
  uint16_t Ymin;                  // 6
  uint16_t Xmax;                  // 8: inclusive
  uint16_t Ymax;                  // 10: inclusive
  uint16_t HorizontalResolution;  // 12: not used
  uint16_t VerticalResolution;    // 14: not used
  uint8_t Colours16[48];          // 16: 16-colour palette, first piece of caller data
  uint8_t Reserved;               // 64
  uint8_t Planes;                 // 65: 1
  uint16_t BytesPerLine;          // 66: decoded bytes per scan line
  uint16_t PaletteInfo;           // 68: not used
  uint8_t Filler[58];             // 70: screen sizes and filler, second piece of caller data
};
static_assert(sizeof(PcxHeader) == PcxHeaderBytes);
static_assert(offsetof(PcxHeader, Colours16) == PcxCallerPart1Offset);
static_assert(offsetof(PcxHeader, BytesPerLine) == 66);
static_assert(offsetof(PcxHeader, Filler) == PcxCallerPart2Offset);

using PcxHeaderBytesArray = std::array<uint8_t, PcxHeaderBytes>;

PcxHeader ParsePcxHeader(std::span<const uint8_t, PcxHeaderBytes> bytes);
PcxHeaderBytesArray SerializePcxHeader(const PcxHeader& header);

// The header SavePcx writes for a w x h picture (all unset fields zero).
PcxHeader MakePcxHeader(uint16_t w, uint16_t h);

// Caller data into and out of a header. The block's first byte n is its
// length; a nullptr block does nothing.
void PutCallerData(PcxHeader& header, const uint8_t* block);
void GetCallerData(const PcxHeader& header, uint8_t* block);

}  // namespace gfx
