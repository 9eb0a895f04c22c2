// The Sound Blaster DSP: reset, the read and write ports with their status
// bits, the command interpreter, direct output, the speaker switch and the
// interrupt line. DMA playback is in sb_playback.cpp, the mixer chip in
// sb_mixer.cpp.
#include <algorithm>
#include <deque>
#include <string_view>

#include "platform/cpu.h"
#include "platform/devices/internal/sb_card.h"
#include "platform/devices/sound_blaster.h"
#include "platform/internal/core_parts.h"
#include "platform/ports.h"
#include "platform/settings.h"

namespace platform {
namespace {

// The card's clock counts thousandths of a PIT clock.
constexpr uint64_t Sub = 1000;
constexpr uint64_t Micro(uint64_t us) { return us * PitClockHz * Sub / 1'000'000; }
constexpr uint64_t BusCycle = Micro(1);
constexpr uint64_t ResetAnswerDelay = Micro(50);
constexpr uint64_t WriteBusy = Micro(2);
constexpr uint64_t AnswerDelay = Micro(10);

constexpr std::string_view IdentText = "VZINE MACHINE DSP";

struct Dsp {
  SbConfig config{};
  bool present = false;
  uint64_t card_time = 0;
  bool in_reset = false;
  uint64_t busy_until = 0;
  std::deque<uint8_t> answers;
  uint64_t answers_at = 0;  // the queue is readable from this card time
  uint8_t last_read = 0;
  // The command being collected: its byte and the arguments still due.
  uint8_t command = 0;
  uint8_t args[3] = {};
  int args_have = 0;
  int args_due = 0;
  uint16_t block_length = 0x7FF;  // 48h; the DSP's power-on value
  bool speaker = false;
  bool irq_pending = false;
  uint8_t dac_left = 0x80;
  uint8_t dac_right = 0x80;
  SbPlayback playback;
};

Dsp dsp;

bool Version4() { return dsp.config.version >= 0x400; }
bool HasHighSpeed() { return dsp.config.version >= 0x201; }

// Every access costs one bus cycle of the card's clock.
void BusAccess() { dsp.card_time = std::max(Now() * Sub, dsp.card_time + BusCycle); }

bool AnswerReady() { return !dsp.answers.empty() && dsp.card_time >= dsp.answers_at; }

void Answer(std::initializer_list<uint8_t> bytes, uint64_t delay) {
  dsp.answers.insert(dsp.answers.end(), bytes.begin(), bytes.end());
  dsp.answers_at = dsp.card_time + delay;
}

// Off before 4.00 mutes the DAC's output.
void SpeakerSwitch(bool on) {
  dsp.speaker = on;
  SbOutput(Now(), dsp.dac_left, dsp.dac_right);
}

int ArgumentCount(uint8_t command) {
  switch (command) {
    case 0x10:
    case 0x40:
      return 1;
    case 0x14:
      return 2;
    case 0x48:
      return HasHighSpeed() ? 2 : 0;
    default:
      if (Version4() && command >= 0xC0 && command <= 0xCF) return 3;
      return 0;
  }
}

void Execute() {
  const uint8_t* a = dsp.args;
  switch (dsp.command) {
    case 0x10:  // direct 8-bit output
      dsp.playback.DmaCatchUp();
      dsp.dac_left = dsp.dac_right = a[0];
      SbOutput(Now(), a[0], a[0]);
      break;
    case 0x14:  // single-cycle 8-bit DMA output
      dsp.playback.Start((a[0] | a[1] << 8) + 1u, false, false, false);
      break;
    case 0x40:
      dsp.playback.SetTimeConstant(a[0]);
      break;
    case 0x48:
      if (HasHighSpeed()) dsp.block_length = static_cast<uint16_t>(a[0] | a[1] << 8);
      break;
    case 0x91:  // one high-speed block of the 48h length
      if (HasHighSpeed()) dsp.playback.Start(dsp.block_length + 1u, false, true, false);
      break;
    case 0x45:
      if (Version4()) dsp.playback.ContinueAutoInitialise();
      break;
    case 0xDA:
      if (Version4()) dsp.playback.ExitAutoInitialise();
      break;
    case 0xD1:
      SpeakerSwitch(true);
      break;
    case 0xD3:
      SpeakerSwitch(false);
      break;
    case 0xE1:
      Answer({static_cast<uint8_t>(dsp.config.version >> 8),
              static_cast<uint8_t>(dsp.config.version & 0xFF)},
             AnswerDelay);
      break;
    case 0xE3:
      if (Version4()) {
        for (char c : IdentText) Answer({static_cast<uint8_t>(c)}, AnswerDelay);
        Answer({0}, AnswerDelay);
      }
      break;
    default:
      // C0h-C7h on 4.xx: 8-bit output, bit 2 auto-initialise; the mode byte's
      // bit 5 asks for stereo frames. Input (C8h-CFh) is not modelled.
      if (Version4() && dsp.command >= 0xC0 && dsp.command <= 0xC7) {
        const bool auto_init = dsp.command & 0x04;
        dsp.playback.Start((a[1] | a[2] << 8) + 1u, auto_init, false, a[0] & 0x20);
      }
      break;
  }
}

void WriteCommandPort(uint8_t value) {
  dsp.busy_until = dsp.card_time + WriteBusy;
  if (dsp.in_reset) return;
  // Before 4.00 a high-speed block holds the DSP until it ends.
  if (!Version4() && dsp.playback.HighSpeedActive()) return;
  if (dsp.args_due > 0) {
    dsp.args[dsp.args_have++] = value;
    if (--dsp.args_due == 0) Execute();
    return;
  }
  dsp.command = value;
  dsp.args_have = 0;
  dsp.args_due = ArgumentCount(value);
  if (dsp.args_due == 0) Execute();
}

void WriteReset(uint8_t value) {
  if (value & 1) {
    dsp.in_reset = true;
    return;
  }
  if (!dsp.in_reset) return;
  dsp.in_reset = false;
  dsp.playback.Stop();
  dsp.answers.clear();
  dsp.args_due = 0;
  dsp.block_length = 0x7FF;
  dsp.irq_pending = false;
  SpeakerSwitch(dsp.speaker && Version4());
  Answer({0xAA}, ResetAnswerDelay);
}

class DspPorts : public PortDevice {
 public:
  uint8_t Read8(uint16_t port) override {
    BusAccess();
    switch (port - dsp.config.base) {
      case 0x0A:
        if (AnswerReady()) {
          dsp.last_read = dsp.answers.front();
          dsp.answers.pop_front();
        }
        return dsp.last_read;
      case 0x0C: {
        const bool busy = dsp.in_reset || dsp.card_time < dsp.busy_until;
        return busy ? 0xFF : 0x7F;
      }
      case 0x0E:
        dsp.irq_pending = false;
        return AnswerReady() ? 0xFF : 0x7F;
      default:
        return 0xFF;
    }
  }

  void Write8(uint16_t port, uint8_t value) override {
    BusAccess();
    switch (port - dsp.config.base) {
      case 0x06:
        WriteReset(value);
        break;
      case 0x0C:
        WriteCommandPort(value);
        break;
      default:
        break;
    }
  }
};

DspPorts dsp_ports;

}  // namespace

void SbOutput(MachineTicks time, uint8_t left, uint8_t right) {
  SbLevel level{time, left, right};
  SbOutputRun(&level, 1);
}

void SbOutputRun(SbLevel* levels, size_t count) {
  if (count == 0) return;
  dsp.dac_left = levels[count - 1].left;
  dsp.dac_right = levels[count - 1].right;
  if (!dsp.speaker && !Version4()) {
    for (size_t i = 0; i < count; ++i) levels[i].left = levels[i].right = 0x80;
  }
  SbAnalogOutput(levels, count);
}

void SbRaiseIrq8() {
  if (dsp.irq_pending) return;
  dsp.irq_pending = true;
  RaiseIrq(dsp.config.irq);
}

void StartSoundBlaster() {
  const MachineSettings& s = Settings();
  StopSoundBlaster();
  dsp = Dsp{};
  dsp.config = {s.sb_base, s.sb_irq, s.sb_dma, s.sb_dsp_version};
  dsp.present = s.sb_base != 0;
  dsp.playback.Reset(dsp.config);
  if (!dsp.present) return;
  // The DSP ports; the mixer takes base + 4/5 on the cards that have one.
  for (uint16_t offset : {0x06, 0x0A, 0x0C, 0x0E}) {
    AttachPorts(s.sb_base + offset, s.sb_base + offset, &dsp_ports);
  }
  StartSbMixer(dsp.config);
  StartSbOutput();
}

void MoveSoundBlaster(uint8_t irq, uint8_t dma) {
  dsp.irq_pending = false;
  dsp.config.irq = irq;
  dsp.config.dma = dma;
  dsp.playback.Reset(dsp.config);
}

void StopSoundBlaster() {
  StopSbOutput();
  dsp.playback.Stop();
  AttachDmaRequester(dsp.config.dma, nullptr);
}

void SoundBlasterCatchUp() { dsp.playback.DmaCatchUp(); }

SoundBlasterState CurrentSoundBlaster() {
  dsp.playback.DmaCatchUp();
  const SbPlayback& p = dsp.playback;
  return {dsp.present,        dsp.speaker || Version4(), p.Active(),     p.Stalled(),
          p.AutoInitialise(), p.HighSpeedActive(),       p.Stereo(),     p.TimeConstant(),
          p.BlockBytes(),     p.BlocksEnded(),           dsp.irq_pending};
}

}  // namespace platform
