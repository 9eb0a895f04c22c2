// Internal to platform/: the BIOS keyboard buffer (bios/) and the console's
// keys over it (dos/).
#pragma once
#include <cstdint>

namespace platform {

// A key from the host into the BIOS buffer: scan code << 8 | ascii (ascii 0
// for an extended key). Dropped when the buffer is full, as the BIOS does.
void HostKey(uint8_t ascii, uint8_t scan_code);

// True when the BIOS ring holds its 15 keys; a further key would be dropped.
bool BiosKeyBufferFull();
// Forgets the scan code ReadKey still owes after returning 0.
void ResetConsoleKeys();

}  // namespace platform
