#include "sound/output_modules.h"

#include "sound/out_sb_dma.h"
#include "sound/sb_dsp.h"

namespace sound {

// The Sound Blaster module registers its four DMA outputs and then
// "SBlaster-Mono"; the DAC-plus-Sound-Blaster module "Mix2-DAC-SB",
// "Mix-DAC-SB" and "DAC-SB".
void InitSoundBlasterOutputs() {
  ResetSoundBlasterAccess();
  ResetSbDmaOutputs();
  RegisterSbDmaOutputs();
}
void InitDacSoundBlasterOutputs() {}

}  // namespace sound
