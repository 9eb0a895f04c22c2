// The Sound Blaster's direct outputs: "SBlaster-Mono" (registered by the
// Sound Blaster module after its DMA outputs) and the DAC-plus-Sound-Blaster
// module's "DAC-SB", "Mix-DAC-SB" and "Mix2-DAC-SB".
#pragma once

namespace sound {

void RegisterSbDirectOutput();

}  // namespace sound
