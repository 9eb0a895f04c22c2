// Module initialisation of the sound outputs, in start-up order. Each output
// family registers its devices here as its module lands.
#pragma once

namespace sound {

void InitSpeakerOutput();
void InitSoundBlasterOutputs();
void InitDacOutputs();
void InitDacSoundBlasterOutputs();
void InitAdlibOutput();

}  // namespace sound
