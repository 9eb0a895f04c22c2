// Register block for software interrupts and far calls into BIOS services.
#pragma once
#include <cstdint>

namespace platform {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  bool carry = false;
  uint8_t ah() const { return ax >> 8; }
  uint8_t al() const { return ax & 0xFF; }
  uint8_t bh() const { return bx >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
};

// Software interrupt: 10h video BIOS and VESA, 21h DOS (memory blocks 48h/49h,
// 58h, vectors 25h/35h, IOCTL 44h), 33h mouse driver. ES:DI buffers are host
// pointers given through `buffer` (the emulated space is not needed for them).
void CallInt(uint8_t vector, Registers& regs, void* buffer = nullptr);

}  // namespace platform
