#include "sound/output_modules.h"

#include "sound/diagnostic_display.h"
#include "sound/dma_ring.h"
#include "sound/out_dac.h"
#include "sound/out_sb_direct.h"
#include "sound/out_sb_dma.h"
#include "sound/out_speaker.h"
#include "sound/output_device.h"
#include "sound/sb_access.h"
#include "sound/timer.h"

namespace sound {

void InitOutputs() {
  Output() = {};
  Timer() = {};
  Ring() = {};
  Display() = {};
  Dsp() = {};
  DmaOutput() = {};
  Dac() = {};
  Speaker() = {};
  InitSpeakerOutput();
  InitSoundBlasterOutputs();
  InitDacOutputs();
  InitDacSoundBlasterOutputs();
  InitAdlibOutput();
}

// The Sound Blaster module registers its four DMA outputs and then
// "SBlaster-Mono"; the DAC-plus-Sound-Blaster module (out_dac_sb.cpp)
// "Mix2-DAC-SB", "Mix-DAC-SB" and "DAC-SB".
void InitSoundBlasterOutputs() {
  RegisterSbDmaOutputs();
  RegisterSbDirectOutput();
}

}  // namespace sound
