/*
 * Turns raw VESA BIOS blocks into structs and answers what a video mode can do. QueryModeInfo
 * either takes the built-in description of mode 13h or has the BIOS fill a heap block that
 * ParseModeInfo decodes. Both results pass through ModeUsable, so callers judge every mode by the
 * same rule.
 */
#include "gfx/vesa_info.h"

#include <cstring>

#include "gfx/image_defaults.h"
#include "gfx/mode_table.h"
#include "platform/byte_order.h"
#include "platform/registers.h"

namespace gfx {
namespace {

void ReturnAtOnce(platform::Registers&) {}

}  // namespace

AdapterInfo ParseAdapterInfo(const uint8_t* block) {
  AdapterInfo info;
  info.vesa = std::memcmp(block, "VESA", 4) == 0;
  // The version word is little endian, so version 1.2 is stored as the bytes 02 01, minor first.
  info.version_minor = block[4];
  info.version_major = block[5];
  info.memory_64k = platform::ReadLe16(block + 18);
  return info;
}

// The caller must supply at least 29 readable bytes, since the last field read is at offset 28.
ModeInfo ParseModeInfo(const uint8_t* b) {
  ModeInfo info;
  info.ModeAttributes = platform::ReadLe16(b + 0);
  info.WindowAAttributes = b[2];
  info.WindowBAttributes = b[3];
  info.WindowGranularity = platform::ReadLe16(b + 4);
  info.WindowSize = platform::ReadLe16(b + 6);
  info.WindowASegment = platform::ReadLe16(b + 8);
  info.WindowBSegment = platform::ReadLe16(b + 10);
  info.WindowFunction.offset = platform::ReadLe16(b + 12);
  info.WindowFunction.segment = platform::ReadLe16(b + 14);
  info.BytesPerScanLine = platform::ReadLe16(b + 16);
  info.XResolution = platform::ReadLe16(b + 18);
  info.YResolution = platform::ReadLe16(b + 20);
  info.XCharSize = b[22];
  info.YCharSize = b[23];
  info.NumberOfPlanes = b[24];
  info.BitsPerPixel = b[25];
  info.NumberOfBanks = b[26];
  info.MemoryModel = b[27];
  info.BankSize = b[28];
  return info;
}

ModeInfo BuiltInMode13Info() {
  ModeInfo info;
  // Passes ModeUsable: the low byte is 1Fh, and 1Fh >> 4 leaves 1.
  info.ModeAttributes = 0x001F;
  info.WindowAAttributes = 0x07;
  info.WindowBAttributes = 0x00;
  // The picture takes 320 x 200 = 64000 bytes, which fits one 64 KB window, so the window function
  // has nothing to switch.
  info.WindowGranularity = 64;
  info.WindowSize = 64;
  info.WindowASegment = 0xA000;
  info.WindowBSegment = 0xA000;
  // Registered again each time: the machine forgets its routines on a reset.
  info.WindowFunction = platform::RegisterFarRoutine(ReturnAtOnce);
  info.BytesPerScanLine = 320;
  info.XResolution = 320;
  info.YResolution = 200;
  info.XCharSize = 8;
  info.YCharSize = 8;
  info.NumberOfPlanes = 1;
  info.BitsPerPixel = 8;
  info.NumberOfBanks = 1;
  info.MemoryModel = 4;  // packed pixel
  info.BankSize = 0;
  return info;
}

// The BIOS writes a whole 256-byte block even though only 29 bytes are read,
// so the block is given its full size.
ModeInfo QueryModeInfo(uint16_t mode, bool& usable) {
  if (mode == kMode13h) {
    ModeInfo info = BuiltInMode13Info();
    usable = ModeUsable(info);
    return info;
  }
  HeapBlock block(kVesaBlockBytes);
  if (!block.Valid()) {
    usable = false;
    return ModeInfo{};
  }
  platform::Registers regs;
  regs.ax = 0x4F01;
  regs.cx = mode;
  platform::CallInt(0x10, regs, block.Data());
  // A BIOS that leaves AX untouched returns 4Fh in AH, which also counts as failure. Clearing the
  // bytes that get parsed zeroes ModeAttributes, and ModeUsable then gives false.
  if (regs.ah() != 0) std::memset(block.Data(), 0, kModeInfoBytes);
  ModeInfo info = ParseModeInfo(block.Data());
  usable = ModeUsable(info);
  return info;
}

}  // namespace gfx
