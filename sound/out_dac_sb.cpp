// "DAC-SB", "Mix-DAC-SB" and "Mix2-DAC-SB": a stereo pair from one timer
// interrupt, group A to the printer-port DAC at DacPort and group B to the
// DSP's direct output, with StereoReduce plain, Mix and Mix2.
#include "platform/ports.h"
#include "sound/mix_reduce.h"
#include "sound/out_dac.h"
#include "sound/output_modules.h"
#include "sound/sb_direct.h"

namespace sound {
namespace {

StereoState states[3];  // each handler its own mid value

template <StereoMode Mode>
void DacSbHandler() {
  RunSampleHandler([] {
    WriteDspDirect(0x10, DacCommandPolls);
    SetOutputIdle(0);
    const StereoPair p = StereoReduce(TakeFrame(), Mode, states[static_cast<int>(Mode)]);
    platform::Out8(Dac().DacPort, ToOutputByte(p.a));
    WriteDspDirect(ToOutputByte(p.b), DacDataPolls);
  });
}

SbDirectDevice dac_sb("DAC-SB", 0x210, DacSbHandler<StereoMode::Plain>);
SbDirectDevice mix_dac_sb("Mix-DAC-SB", 0x211, DacSbHandler<StereoMode::Mix>);
SbDirectDevice mix2_dac_sb("Mix2-DAC-SB", 0x212, DacSbHandler<StereoMode::Mix2>);

}  // namespace

void InitDacSoundBlasterOutputs() {
  for (auto& s : states) s = {};
  RegisterDevice(&mix2_dac_sb);
  RegisterDevice(&mix_dac_sb);
  RegisterDevice(&dac_sb);
}

}  // namespace sound
