// Screen pages: where drawing goes, what is shown, and clearing all of video
// memory bank by bank.
#include <cstring>

#include "gfx/screen.h"
#include "platform/registers.h"

namespace gfx {

void Screen::SetActivePage(uint8_t page) {
  if (page < PageCount) PageLine = static_cast<uint16_t>(page * Height);
}

void Screen::SetVisualPage(uint8_t page) {
  if (page >= PageCount) return;
  platform::Registers regs;
  regs.ax = 0x4F07;
  regs.bx = 0;                                     // set display start
  regs.cx = 0;                                     // first pixel in the line
  regs.dx = static_cast<uint16_t>(page * Height);  // first scan line
  platform::CallInt(0x10, regs);
}

void Screen::ClearVideoMemory(uint8_t colour) {
  if (!ready_ || WindowSize == 0 || Granularity == 0) return;
  const uint32_t windows = VideoMemory / WindowSize;
  const uint32_t window_bytes = uint32_t{WindowSize} * 1024u;
  for (uint32_t i = 0; i < windows; ++i) {
    SelectBank(WriteWindow, static_cast<uint16_t>(i * (WindowSize / Granularity)));
    std::memset(platform::RealPointer(WriteSegment, 0), colour, window_bytes);
  }
}

}  // namespace gfx
