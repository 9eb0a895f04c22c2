// "AdLib": the OPL2's channel 0 carrier holds a steady tone above hearing
// (multiplier 7, block 7, F-number 780: about 33 kHz, rectified sine), and
// every timer interrupt writes the top five bits of the sample byte into its
// total level, so that the tone's strength follows the samples: attenuation
// level x 0.75 dB, the lowest samples loudest.
#include "platform/ports.h"
#include "sound/mix_reduce.h"
#include "sound/output_modules.h"
#include "sound/sample_handler.h"

namespace sound {
namespace {

constexpr uint16_t AddressPort = 0x388;
constexpr uint16_t DataPort = 0x389;
constexpr uint8_t CarrierLevelRegister = 0x43;

struct RegisterValue {
  uint8_t reg;
  uint8_t value;
};
constexpr RegisterValue ToneSetUp[] = {
    {0x01, 0x20},  // waveform selection enabled
    {0xC0, 0x01},  // channel 0: additive, no feedback
    {0x23, 0x27},  // carrier: sustained envelope, multiplier 7
    {0x43, 0x00},  // carrier total level 0
    {0x63, 0xFF},  // attack 15, decay 15
    {0x83, 0x0F},  // sustain level 0, release 15
    {0xE3, 0x02},  // waveform 2, rectified sine
    {0xA0, 0x0C},  // F-number low 8 bits
    {0xB0, 0x3F},  // key on, block 7, F-number bits 8-9 = 3
};

// The chip needs time after each write; the status reads make it.
void WriteRegister(uint8_t reg, uint8_t value) {
  platform::Out8(AddressPort, reg);
  for (int i = 0; i < 6; ++i) platform::In8(AddressPort);
  platform::Out8(DataPort, value);
  for (int i = 0; i < 35; ++i) platform::In8(DataPort);
}

void ClearChip() {
  for (int reg = 0x01; reg <= 0xFF; ++reg) WriteRegister(static_cast<uint8_t>(reg), 0);
}

OutputFilterState filter;

void AdlibHandler() {
  RunSampleHandler([] {
    SetOutputIdle(0);
    int16_t m = MonoReduce(TakeFrame());
    if (Output().OutputFilter) m = OutputFilterStep(m, filter);
    const uint8_t level = ToOutputByte(m) >> 3;
    // No delay after the data: the next write comes one sample later.
    platform::Out8(AddressPort, CarrierLevelRegister);
    for (int i = 0; i < 6; ++i) platform::In8(AddressPort);
    platform::Out8(DataPort, level);
  });
}

class AdlibDevice : public TimerDrivenDevice {
 public:
  AdlibDevice() : TimerDrivenDevice("AdLib", false, 0x240) { Handler = AdlibHandler; }
  bool Detect() override { return true; }  // no probe
  void Start(uint16_t rate_hz) override {
    ClearChip();
    for (const RegisterValue& r : ToneSetUp) WriteRegister(r.reg, r.value);
    SetTimerRate(rate_hz);
    HookTimer();
  }
  void Stop() override { ClearChip(); }
};

AdlibDevice adlib;

}  // namespace

void InitAdlibOutput() {
  filter = {};
  RegisterDevice(&adlib);
}

}  // namespace sound
