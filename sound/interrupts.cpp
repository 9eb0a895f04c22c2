// PIC masks and EOI through ports 20h/21h and A0h/A1h.
#include "sound/interrupts.h"

#include "platform/ports.h"

namespace sound {

void UnmaskIrq(uint8_t line) {
  if (line < 8) {
    platform::Out8(0x21, platform::In8(0x21) & static_cast<uint8_t>(~(1u << line)));
  } else {
    platform::Out8(0xA1, platform::In8(0xA1) & static_cast<uint8_t>(~(1u << (line - 8))));
    platform::Out8(0x21, platform::In8(0x21) & static_cast<uint8_t>(~0x04u));
  }
}

void MaskIrq(uint8_t line) {
  if (line < 8) {
    platform::Out8(0x21, platform::In8(0x21) | static_cast<uint8_t>(1u << line));
  } else {
    platform::Out8(0xA1, platform::In8(0xA1) | static_cast<uint8_t>(1u << (line - 8)));
  }
}

platform::InterruptHandler SetIrqVector(uint8_t line, platform::InterruptHandler handler) {
  const uint8_t vector = static_cast<uint8_t>(line < 8 ? line + 0x08 : line + 0x68);
  const platform::InterruptHandler old = platform::GetIntVec(vector);
  platform::SetIntVec(vector, handler);
  return old;
}

void EndOfInterrupt(uint8_t line) {
  // A slave interrupt is in service on both controllers, so each needs its own EOI.
  if (line >= 8) platform::Out8(0xA0, 0x20);
  platform::Out8(0x20, 0x20);
}

}  // namespace sound
