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

OutputFilterState mono_filter;
StereoState stereo_state[3];  // plain, Mix, Mix2: each handler its own mid value

void DacMonoHandler() {
  RunSampleHandler([] {
    SetOutputIdle(0);
    int16_t m = MonoReduce(TakeFrame());
    if (Output().OutputFilter) m = OutputFilterStep(m, mono_filter);
    platform::Out8(DacPort, ToOutputByte(m));
  });
}

template <StereoMode Mode>
void DacStereoHandler() {
  RunSampleHandler([] {
    SetOutputIdle(0);
    const StereoPair p = StereoReduce(TakeFrame(), Mode, stereo_state[static_cast<int>(Mode)]);
    platform::Out8(DacLeftPort, ToOutputByte(p.a));
    platform::Out8(DacRightPort, ToOutputByte(p.b));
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

uint16_t DacPort = 0x378;
uint16_t DacLeftPort = 0x378;
uint16_t DacRightPort = 0x378;

void ResetDacOutputState() {
  mono_filter = {};
  for (auto& s : stereo_state) s = {};
}

void InitDacOutputs() {
  ResetDacOutputState();
  // A second DAC, when the machine has one, takes the B bytes.
  DacRightPort = platform::Settings().lpt_right;
  RegisterDevice(&mix2_dac_stereo);
  RegisterDevice(&mix_dac_stereo);
  RegisterDevice(&dac_stereo);
  RegisterDevice(&dac_mono);
}

}  // namespace sound
