// The web build's machine has no AdLib card: its FM chip is AdPlug's, which
// has no WebAssembly build. Nothing answers at 388h, as on a PC without the
// card, so a program's AdLib detection finds none.
#include "platform/devices/internal/sound_parts.h"

namespace platform {

void StartOpl2() {}
void StopOpl2() {}

}  // namespace platform
