// The mixer's one instance of state.
#include "sound/mixer.h"

namespace sound {

VoiceTable Voices;
MixBufferRing MixRing;

uint16_t MaxFrames = 0;
uint16_t FramesPerBuffer = 1;
uint8_t FillRefused = 0;
uint8_t FilterLevel = 0;
std::array<int16_t, VoiceCount> FilterHistory{};
uint8_t FilterLevelOn = 0;
uint8_t FilterLevelOff = 0;
uint8_t FilterSwitch = 0;

}  // namespace sound
