// The printer-port DAC outputs: "DAC-Mono" writes the mono value to DacPort;
// "DAC-Stereo", "Mix-DAC-Stereo" and "Mix2-DAC-Stereo" write group A to
// DacLeftPort, then group B to DacRightPort. Both stereo ports are 378h
// unless the machine has a second DAC (VZ_LPT_RIGHT): with one DAC the port
// holds the B byte for all but an instant of every frame.
#include "sound/out_dac.h"

#include "platform/ports.h"
#include "platform/settings.h"
#include "sound/mix_reduce.h"
#include "sound/output_modules.h"
#include "sound/sample_handler.h"

namespace sound {
namespace {

void DacMonoHandler() {
  RunSampleHandler([] {
    SetOutputIdle(0);
    int16_t m = MonoReduce(TakeFrame());
    if (Output().OutputFilter) m = OutputFilterStep(m, Dac().MonoFilter);
    platform::Out8(Dac().DacPort, ToOutputByte(m));
  });
}

template <StereoMode Mode>
void DacStereoHandler() {
  RunSampleHandler([] {
    SetOutputIdle(0);
    const StereoPair p = StereoReduce(TakeFrame(), Mode, Dac().Stereo[static_cast<int>(Mode)]);
    platform::Out8(Dac().DacLeftPort, ToOutputByte(p.a));
    platform::Out8(Dac().DacRightPort, ToOutputByte(p.b));
  });
}

class DacDevice : public TimerDrivenDevice {
 public:
  DacDevice(std::string_view name, uint16_t message, platform::InterruptHandler handler)
      : TimerDrivenDevice(name, false, message) {
    Handler = handler;
  }
  bool Detect() override { return true; }
  void Start(uint16_t rate_hz) override { SetRate(rate_hz); }
  void Stop() override {}
};

DacDevice dac_mono("DAC-Mono", 0x230, DacMonoHandler);
DacDevice dac_stereo("DAC-Stereo", 0x231, DacStereoHandler<StereoMode::Plain>);
DacDevice mix_dac_stereo("Mix-DAC-Stereo", 0x232, DacStereoHandler<StereoMode::Mix>);
DacDevice mix2_dac_stereo("Mix2-DAC-Stereo", 0x233, DacStereoHandler<StereoMode::Mix2>);

}  // namespace

DacState state::dac;

void InitDacOutputs() {
  // A second DAC, when the machine has one, takes the B bytes.
  Dac().DacRightPort = platform::Settings().lpt_right;
  RegisterDevice(&mix2_dac_stereo);
  RegisterDevice(&mix_dac_stereo);
  RegisterDevice(&dac_stereo);
  RegisterDevice(&dac_mono);
}

}  // namespace sound
