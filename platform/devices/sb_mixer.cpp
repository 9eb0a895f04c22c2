// The Sound Blaster's mixer chip, on the cards with a DSP of 3.00 or later:
// an index register at base + 4 and the selected register at base + 5.
//
// The levels are kept and read back but not applied to the output; what
// the card's sound depends on here is register 0Eh bit 1, the stereo switch
// of DMA playback (that bit has no effect from DSP 4.00 on, where stereo is
// a mode of the DSP's own commands). The volume registers have 4-bit
// left/right fields whose low bits (0 and 4) always read as 1. Cards before
// 3.00 have no mixer: the two ports stay open and read FFh.
#include <array>

#include "platform/devices/internal/sb_card.h"
#include "platform/ports.h"

namespace platform {
namespace {

constexpr uint8_t StereoSwitch = 0x02;

struct Mixer {
  uint16_t base = 0;
  bool stereo_switch = false;  // the card honours register 0Eh bit 1
  uint8_t index = 0;
  std::array<uint8_t, 256> registers{};
};

Mixer mixer;

bool VolumeRegister(uint8_t reg) {
  switch (reg) {
    case 0x04:
    case 0x0A:
    case 0x22:
    case 0x26:
    case 0x28:
    case 0x2E:
      return true;
    default:
      return false;
  }
}

void ResetRegisters() {
  mixer.registers.fill(0xFF);
  for (uint8_t reg : {0x04, 0x22, 0x26}) mixer.registers[reg] = 0x99;
  for (uint8_t reg : {0x0A, 0x28, 0x2E}) mixer.registers[reg] = 0x11;
  mixer.registers[0x0C] = 0x00;
  mixer.registers[0x0E] = 0x00;
}

class MixerPorts : public PortDevice {
 public:
  uint8_t Read8(uint16_t port) override {
    if (port == mixer.base + 4) return mixer.index;
    return mixer.registers[mixer.index];
  }
  void Write8(uint16_t port, uint8_t value) override {
    if (port == mixer.base + 4) {
      mixer.index = value;
      return;
    }
    if (mixer.index == 0x00) {
      ResetRegisters();
      return;
    }
    if (VolumeRegister(mixer.index)) value |= 0x11;
    mixer.registers[mixer.index] = value;
  }
};

MixerPorts mixer_ports;

}  // namespace

void StartSbMixer(const SbConfig& config) {
  mixer = Mixer{};
  if (config.version < 0x300) return;
  mixer.base = config.base;
  mixer.stereo_switch = config.version < 0x400;
  ResetRegisters();
  AttachPorts(config.base + 4, config.base + 5, &mixer_ports);
}

bool SbMixerStereo() { return mixer.stereo_switch && (mixer.registers[0x0E] & StereoSwitch); }

}  // namespace platform
