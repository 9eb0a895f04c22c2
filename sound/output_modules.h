// Module initialisation of the sound outputs, in start-up order. Each output
// family registers its devices here as its module lands.
#pragma once

namespace sound {

// The outputs' start-up as one call: every part of the output side (the
// framework, the timer services, the DMA ring, the Sound Blaster, the
// diagnostic display) at its start-up values, then each output family
// registered in the order below. The reader runs it once; a test runs it on
// each fresh machine.
void InitOutputs();

void InitSpeakerOutput();
void InitSoundBlasterOutputs();
void InitDacOutputs();
void InitDacSoundBlasterOutputs();
void InitAdlibOutput();

}  // namespace sound
