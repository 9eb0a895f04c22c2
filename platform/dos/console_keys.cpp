// The console's keys, read from the BIOS keyboard buffer as the run-time
// library's KeyPressed and ReadKey do.
#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/dos/console.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/keyboard.h"

namespace platform {
namespace {

uint8_t pending_scan_code = 0;  // ReadKey returned 0; this comes next

bool BiosKeyWaiting() {
  uint16_t word = 0;
  return BiosKeyboardPeek(word);
}

}  // namespace

void ResetConsoleKeys() { pending_scan_code = 0; }

void PushKey(uint8_t ascii, uint8_t scan_code) { HostKey(ascii, scan_code); }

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
