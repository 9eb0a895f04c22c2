// Internal to platform/: console keys over the BIOS keyboard buffer.
#pragma once

namespace platform {

// True when the BIOS ring holds its 15 keys; a further key would be dropped.
bool BiosKeyBufferFull();
// Forgets the scan code ReadKey still owes after returning 0.
void ResetConsoleKeys();

}  // namespace platform
