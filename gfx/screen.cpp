// Screen: bank selection, single pixels, the state block and Done.
#include "gfx/screen.h"

#include <cstring>

#include "mem/heap.h"
#include "platform/cpu.h"
#include "platform/registers.h"

namespace gfx {

Screen::Screen(uint16_t mode_index) { Init(mode_index); }

// Without a mode read at Init (no VESA BIOS) the display was never touched,
// so Done has nothing to restore.
Screen::~Screen() {
  if (discarded_ || !mode_read_) return;
  platform::Registers regs;
  regs.ax = SavedMode;  // AH = 00h set mode, AL = the saved mode
  platform::CallInt(0x10, regs);
}

void Screen::Discard() { discarded_ = true; }

void Screen::SelectBank(uint8_t window, uint16_t bank) {
  platform::InterruptsDisabled no_interrupts;
  Bank[window] = bank;
  platform::Registers regs;
  regs.bx = window;  // BH = 0 select, BL = window
  regs.dx = bank;    // in granularity units
  platform::CallFar(WindowFunction, regs);
}

void Screen::MapBank(uint8_t window, uint16_t bank) {
  if (static_cast<uint8_t>(bank) != static_cast<uint8_t>(Bank[window])) SelectBank(window, bank);
}

uint32_t Screen::Address(uint16_t x, uint16_t y) const {
  return (uint32_t{y} + PageLine) * BytesPerLine + x;
}

uint8_t* Screen::Map(uint8_t window, uint16_t segment, uint32_t address) {
  MapBank(window, static_cast<uint16_t>(address >> BankShift));
  return platform::RealPointer(segment, static_cast<uint16_t>(address & OffsetMask));
}

uint8_t Screen::GetPixel(uint16_t x, uint16_t y) {
  if (!ready_) return 0;
  return *Map(ReadWindow, ReadSegment, Address(x, y));
}

void Screen::PutPixel(uint16_t x, uint16_t y, uint8_t colour) {
  if (!ready_) return;
  *Map(WriteWindow, WriteSegment, Address(x, y)) = colour;
}

// Inverting works through the write window alone, read and write.
void Screen::InvertPixel(uint16_t x, uint16_t y) {
  if (!ready_) return;
  uint8_t* p = Map(WriteWindow, WriteSegment, Address(x, y));
  *p ^= 0x3F;
}

void Screen::Clear(uint8_t colour) {
  if (!ready_) return;
  Bar(0, 0, static_cast<uint16_t>(Width - 1), static_cast<uint16_t>(Height - 1), colour);
}

void* Screen::SaveState() {
  const uint16_t words[3] = {6, Bank[0], Bank[1]};
  void* block = nullptr;
  mem::ObjectMemory().GetMem(block, sizeof words);
  if (block != nullptr) std::memcpy(block, words, sizeof words);
  return block;
}

void Screen::RestoreState(void* block) {
  if (block == nullptr) return;
  uint16_t words[3];
  std::memcpy(words, block, sizeof words);
  if (Bank[WriteWindow] != words[1 + WriteWindow]) SelectBank(WriteWindow, words[1 + WriteWindow]);
  if (Bank[ReadWindow] != words[1 + ReadWindow]) SelectBank(ReadWindow, words[1 + ReadWindow]);
}

}  // namespace gfx
