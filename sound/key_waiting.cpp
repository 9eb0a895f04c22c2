#include "sound/key_waiting.h"

#include "platform/address_space.h"
#include "platform/cpu.h"

namespace sound {

bool KeyWaiting() {
  const bool waiting = platform::KeyboardBufferHead() != platform::KeyboardBufferTail();
  platform::Sti();
  // A platform call: lets the keyboard and the interrupts in while a caller
  // polls this in a loop.
  platform::InterruptWindow();
  return waiting;
}

}  // namespace sound
