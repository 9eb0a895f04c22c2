// Internal to the host room: the live audio device's part in the machine's
// start and stop (with the mix, see wav_capture.cpp).
#pragma once

namespace platform {

// With the host_audio setting, listens to the mix and opens the host audio
// device at the first sound; without it, does nothing.
void StartLiveAudio();
void StopLiveAudio();

}  // namespace platform
