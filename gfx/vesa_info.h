// VESA BIOS blocks as the Screen reads them. Both are little endian; the
// BIOS fills 256 bytes of each, of which the toolkit uses the fields below.
#pragma once
#include <cstdint>

#include "platform/address_space.h"

namespace gfx {

constexpr uint16_t kVesaBlockBytes = 256;

// Adapter information (4F00h), 256 bytes: signature "VESA" at 0, version
// minor at 4 and major at 5, total memory in 64 KB units at 18.
struct AdapterInfo {
  bool vesa = false;  // the signature reads "VESA"
  uint8_t version_minor = 0;
  uint8_t version_major = 0;
  uint16_t memory_64k = 0;
};
AdapterInfo ParseAdapterInfo(const uint8_t* block);

// The first 29 bytes of a mode-information block (4F01h).
struct ModeInfo {
  uint16_t ModeAttributes = 0;          // 0
  uint8_t WindowAAttributes = 0;        // 2
  uint8_t WindowBAttributes = 0;        // 3
  uint16_t WindowGranularity = 0;       // 4, KB
  uint16_t WindowSize = 0;              // 6, KB
  uint16_t WindowASegment = 0;          // 8
  uint16_t WindowBSegment = 0;          // 10
  platform::FarPointer WindowFunction;  // 12: offset word, then segment word
  uint16_t BytesPerScanLine = 0;        // 16
  uint16_t XResolution = 0;             // 18
  uint16_t YResolution = 0;             // 20
  uint8_t XCharSize = 0;                // 22
  uint8_t YCharSize = 0;                // 23
  uint8_t NumberOfPlanes = 0;           // 24
  uint8_t BitsPerPixel = 0;             // 25
  uint8_t NumberOfBanks = 0;            // 26
  uint8_t MemoryModel = 0;              // 27
  uint8_t BankSize = 0;                 // 28, KB
};
constexpr uint16_t kModeInfoBytes = 29;
ModeInfo ParseModeInfo(const uint8_t* block);

// Mode 13h is not asked of the BIOS: its 29-byte block is built in, with a
// window function that returns at once.
ModeInfo BuiltInMode13Info();

// The mode is supported (low attribute byte) and some bit of 4..11 is set.
inline bool ModeUsable(const ModeInfo& info) {
  return (info.ModeAttributes & 0xFF) != 0 && ((info.ModeAttributes >> 4) & 0xFF) != 0;
}

// Mode information of a mode number: the built-in block for 13h, otherwise
// 4F01h into a heap block (zeros when the call fails). `usable` is false
// also when no block could be had.
ModeInfo QueryModeInfo(uint16_t mode, bool& usable);

}  // namespace gfx
