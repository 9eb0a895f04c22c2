// The BIOS side of the keyboard: its buffer at 0040:001A..003D as the host
// fills it.
#include "platform/internal/keyboard.h"

#include "platform/address_space.h"

namespace platform {

bool BiosKeyBufferFull() {
  uint16_t word = 0;
  BiosKeyboardPeek(word);  // puts offsets that point outside the ring back to empty
  uint16_t next = static_cast<uint16_t>(KeyboardBufferTail() + 2);
  if (next == 0x3E) next = 0x1E;  // the ring is 0040:001E..003D
  return next == KeyboardBufferHead();
}

void HostKey(uint8_t ascii, uint8_t scan_code) {
  BiosKeyboardPush(
      static_cast<uint16_t>(scan_code << 8 | ascii));  // full: dropped, as the BIOS does
}

}  // namespace platform
