#include "sound/output_modules.h"

namespace sound {

// The Sound Blaster module registers its four DMA outputs and then
// "SBlaster-Mono"; the DAC-plus-Sound-Blaster module "Mix2-DAC-SB",
// "Mix-DAC-SB" and "DAC-SB". Both land with the card's DSP access.
void InitSoundBlasterOutputs() {}
void InitDacSoundBlasterOutputs() {}

}  // namespace sound
