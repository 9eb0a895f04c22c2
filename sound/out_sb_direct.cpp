// "SBlaster-Mono": the mono value to the DSP's direct output, one byte per
// timer interrupt, each after command 10h.
#include "sound/out_sb_direct.h"

#include "sound/mix_reduce.h"
#include "sound/sb_direct.h"

namespace sound {
namespace {

OutputFilterState filter;

void SbMonoHandler() {
  RunSampleHandler([] {
    WriteDspDirect(0x10, DacCommandPolls);
    SetOutputIdle(0);
    int16_t m = MonoReduce(TakeFrame());
    if (Output().OutputFilter) m = OutputFilterStep(m, filter);
    WriteDspDirect(ToOutputByte(m), DacDataPolls);
  });
}

SbDirectDevice sb_mono("SBlaster-Mono", 0x220, SbMonoHandler);

}  // namespace

void RegisterSbDirectOutput() {
  filter = {};
  RegisterDevice(&sb_mono);
}

}  // namespace sound
