#include "sound/output_modules.h"

#include "sound/out_sb_direct.h"
#include "sound/out_sb_dma.h"
#include "sound/sb_dsp.h"

namespace sound {

// The Sound Blaster module registers its four DMA outputs and then
// "SBlaster-Mono"; the DAC-plus-Sound-Blaster module (out_dac_sb.cpp)
// "Mix2-DAC-SB", "Mix-DAC-SB" and "DAC-SB".
void InitSoundBlasterOutputs() {
  ResetSoundBlasterAccess();
  ResetSbDmaOutputs();
  RegisterSbDmaOutputs();
  RegisterSbDirectOutput();
}

}  // namespace sound
