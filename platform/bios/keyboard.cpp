// Console keys over the BIOS keyboard buffer (0040:001A..003D).
#include "platform/internal/keyboard.h"

#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/dos/console.h"
#include "platform/host/host_input.h"
#include "platform/internal/input_script.h"

namespace platform {
namespace {

uint8_t pending_scan_code = 0;  // ReadKey returned 0; this comes next

bool BiosKeyWaiting() {
  uint16_t word = 0;
  return BiosKeyboardPeek(word);
}

}  // namespace

bool BiosKeyBufferFull() {
  BiosKeyWaiting();  // puts offsets that point outside the ring back to empty
  uint16_t next = static_cast<uint16_t>(KeyboardBufferTail() + 2);
  if (next == 0x3E) next = 0x1E;  // the ring is 0040:001E..003D
  return next == KeyboardBufferHead();
}

void ResetConsoleKeys() { pending_scan_code = 0; }

void PushKey(uint8_t ascii, uint8_t scan_code) {
  BiosKeyboardPush(
      static_cast<uint16_t>(scan_code << 8 | ascii));  // full: dropped, as the BIOS does
}

void HostKey(uint8_t ascii, uint8_t scan_code) { PushKey(ascii, scan_code); }

bool KeyPressed() {
  if (pending_scan_code != 0) return true;
  InterruptWindow();
  if (BiosKeyWaiting()) return true;
  // A loop that polls for keys is waiting for input: it may end a used-up
  // script, and it lets machine time pass so the input can come at all.
  NoteKeyPollEmpty();
  Idle();
  return BiosKeyWaiting();
}

char ReadKey() {
  if (pending_scan_code != 0) {
    const char scan = static_cast<char>(pending_scan_code);
    pending_scan_code = 0;
    return scan;
  }
  InterruptWindow();
  uint16_t word = 0;
  while (!BiosKeyboardPop(word)) {
    NoteWaitingForInput();
    Idle();
  }
  const auto ascii = static_cast<uint8_t>(word & 0xFF);
  if (ascii == 0) pending_scan_code = static_cast<uint8_t>(word >> 8);
  return static_cast<char>(ascii);
}

}  // namespace platform
