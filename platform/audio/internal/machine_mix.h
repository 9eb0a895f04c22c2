// Internal to the audio room: the machine's mix, restarted when the machine
// starts (wav_capture.cpp).
#pragma once
#include "platform/audio/pcm_mix.h"

namespace platform {

// The machine's mix drops every stream and counts host frames from 0 again; the listeners stay.
void RestartMachineMix();

}  // namespace platform
