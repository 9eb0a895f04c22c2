// What the live host audio device is doing, for status lines and checks.
#pragma once
#include <cstdint>

namespace platform {

// Times the device found no frames while sound was playing, since the
// machine started.
uint64_t LiveAudioUnderruns();

}  // namespace platform
