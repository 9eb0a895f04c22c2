// Screen::Init and ProbeModes: finding the VESA BIOS, choosing the windows
// of the mode and deriving the bank arithmetic from its granularity.
#include <cstring>

#include "gfx/graph_error.h"
#include "gfx/image_defaults.h"
#include "gfx/mode_table.h"
#include "gfx/screen.h"
#include "gfx/vesa_info.h"
#include "platform/registers.h"

namespace gfx {
namespace {

// A failed 4F00h leaves this in place of "VESA".
constexpr char kNoVesaSignature[4] = {'N', 'o', 'n', 'e'};

bool Readable(uint8_t attributes) { return (attributes >> 1) != 0; }
bool Writable(uint8_t attributes) { return (attributes >> 2) != 0; }

}  // namespace

// Steps 1-3: the adapter block lives only while it is read.
bool Screen::ReadAdapter() {
  HeapBlock adapter_block(kVesaBlockBytes);
  if (!adapter_block.Valid()) {
    SetGraphError(GraphCode::NoMemory);
    return false;
  }
  platform::Registers regs;
  regs.ax = 0x4F00;
  platform::CallInt(0x10, regs, adapter_block.Data());
  if (regs.ah() != 0) {
    std::memcpy(adapter_block.Data(), kNoVesaSignature, 4);
    std::memset(adapter_block.Data() + 4, 0, kVesaBlockBytes - 4);
  }
  AdapterInfo adapter = ParseAdapterInfo(adapter_block.Data());
  VesaVersion =
      adapter.vesa ? static_cast<uint8_t>(adapter.version_minor + 10 * adapter.version_major) : 0;
  if (VesaVersion == 0) {
    SetGraphError(GraphCode::Incompatible);
    return false;
  }
  VideoMemory = VesaVersion >= 12 ? static_cast<uint16_t>(64 * adapter.memory_64k) : 4096;
  return true;
}

bool Screen::Init(uint16_t mode_index) {
  if (!ReadAdapter()) return false;

  platform::Registers regs;
  regs = {};
  regs.ax = 0x4F03;
  platform::CallInt(0x10, regs);
  if (regs.ah() != 0) {
    SetGraphError(GraphCode::Incompatible);
    return false;
  }
  SavedMode = regs.bl();
  mode_read_ = true;

  ProbeModes();

  // Indices beyond the VESA mode list have a size but no driver.
  if (mode_index >= kModeSizes.size()) {
    SetGraphError(GraphCode::ModeUnusable);
    return false;
  }
  Width = kModeSizes[mode_index].width;
  Height = kModeSizes[mode_index].height;
  if (mode_index >= kVesaModes.size()) {
    SetGraphError(GraphCode::ModeUnusable);
    return false;
  }
  const uint16_t mode = kVesaModes[mode_index];

  bool usable = false;
  ModeInfo info = QueryModeInfo(mode, usable);
  if (!usable) {
    SetGraphError(GraphCode::ModeUnusable);
    return false;
  }

  regs = {};
  regs.ax = 0x4F02;
  regs.bx = mode;
  platform::CallInt(0x10, regs);
  if (regs.ah() != 0) {
    SetGraphError(GraphCode::Undefined);
    return false;
  }

  if (!ChooseWindows(info.WindowAAttributes, info.WindowBAttributes)) {
    SetGraphError(GraphCode::Undefined);
    return false;
  }
  WriteSegment = WriteWindow == 0 ? info.WindowASegment : info.WindowBSegment;
  ReadSegment = ReadWindow == 0 ? info.WindowASegment : info.WindowBSegment;
  BytesPerLine = info.BytesPerScanLine;
  WindowFunction = info.WindowFunction;
  Granularity = info.WindowGranularity;
  WindowSize = info.WindowSize;

  // The granularity is trusted to be a power of two; the bound only keeps a
  // zero or odd value from looping.
  uint8_t n = 0;
  while ((1u << n) < Granularity && n < 6) ++n;
  BankShift = static_cast<uint8_t>(n + 10);
  OffsetMask = static_cast<uint16_t>((1u << BankShift) - 1);

  ready_ = true;
  SelectBank(WriteWindow, 0);
  SelectBank(ReadWindow, 0);

  if (VesaVersion < 12 || BytesPerLine == 0 || Height == 0) {
    PageCount = 1;
  } else {
    PageCount = static_cast<uint8_t>(uint32_t{VideoMemory} * 1024u / BytesPerLine / Height);
  }
  PageLine = 0;
  ClearVideoMemory(0);
  return true;
}

// Two windows: one must read and the other write. One window: it must do both.
bool Screen::ChooseWindows(uint8_t a, uint8_t b) {
  if (a != 0 && b != 0) {
    TwoWindows = true;
    if (Readable(a) && Writable(b)) {
      ReadWindow = 0;
      WriteWindow = 1;
      return true;
    }
    if (Writable(a) && Readable(b)) {
      ReadWindow = 1;
      WriteWindow = 0;
      return true;
    }
    return false;
  }
  TwoWindows = false;
  if (Readable(a) && Writable(a)) {
    ReadWindow = WriteWindow = 0;
    return true;
  }
  if (Readable(b) && Writable(b)) {
    ReadWindow = WriteWindow = 1;
    return true;
  }
  return false;
}

void Screen::ProbeModes() {
  ModeSet = 0;
  for (uint32_t i = 0; i < kVesaModes.size(); ++i) {
    if (kVesaModes[i] == kEmptyModeEntry) continue;
    uint32_t bytes = uint32_t{kModeSizes[i].width} * kModeSizes[i].height;
    if (bytes > uint32_t{VideoMemory} * 1024u) continue;
    bool usable = false;
    QueryModeInfo(kVesaModes[i], usable);
    if (usable) ModeSet |= 1u << i;
  }
}

}  // namespace gfx
