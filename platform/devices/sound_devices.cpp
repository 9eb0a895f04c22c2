// The machine's sound hardware as one part of the machine.
#include "platform/devices/internal/sound_parts.h"
#include "platform/internal/machine_parts.h"

namespace platform {

void StartSoundDevices() {
  StartSpeakerModel();
  StartPrinterDacs();
  StartOpl2();
}

void StopSoundDevices() {
  StopOpl2();
  StopPrinterDacs();
  StopSpeakerModel();
}

}  // namespace platform
