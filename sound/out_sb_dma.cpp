// The four Sound Blaster DMA outputs: their start and stop, the card's
// interrupt and the tick-rate timer handler with its watchdog. The rates
// are in sb_rates.cpp, the block commands in sb_blocks.cpp, the ring filler
// in dma_ring_fill.cpp.
#include "sound/out_sb_dma.h"

#include "platform/machine_time.h"
#include "platform/ports.h"
#include "sound/diagnostic_display.h"
#include "sound/dma_ring.h"
#include "sound/interrupts.h"
#include "sound/sb_access.h"
#include "sound/sb_blocks.h"
#include "sound/sb_rates.h"
#include "sound/timer.h"

namespace sound {

SbDmaState state::dma_output;

namespace {

constexpr uint8_t RingMode = 0x58;  // single, increment, auto-initialise, read
constexpr uint8_t WatchdogTicks = 20;
// The stop waits this long for the card's last interrupt, then goes on.
constexpr platform::MachineTicks StopWaitTicks = platform::MillisecondsToTicks(200);

uint16_t Port(uint16_t offset) { return static_cast<uint16_t>(Dsp().SbBase + offset); }

// Reading the status port at 0Eh drops the card's 8-bit interrupt request; without it the card
// raises no further one. The byte read from 0Ah is discarded.
void AcknowledgeDsp() {
  platform::In8(Port(0x0E));
  platform::In8(Port(0x0A));
}

bool IrqMasked(uint16_t line) {
  const uint16_t port = line < 8 ? 0x21 : 0xA1;
  return platform::In8(port) & (1u << (line & 7));
}

// Channel 2 belongs to the diskette drive and channel 4 links the two controllers, so neither is
// touched. In the mask register bit 2 means "mask" and the low bits pick the channel: channel 1
// writes 05h to 0Ah, channel 5 writes 05h to D4h.
void MaskDmaChannel(uint16_t channel) {
  if (channel == 2 || channel == 4 || channel > 7) return;
  if (channel < 4) {
    platform::Out8(0x0A, static_cast<uint8_t>(channel + 4));
  } else {
    platform::Out8(0xD4, static_cast<uint8_t>(channel - 4 + 4));
  }
}

// What bounds the rates now: the card found and the output's mode.
SbRateLimits Limits() {
  const SbDspState& dsp = Dsp();
  return {dsp.HighSpeed, dsp.StereoOutput, dsp.Sb16Found};
}

void SetRateCommon(uint16_t rate_hz) {
  SetTimerRate(Timer().TickRate);
  const uint16_t r = Output().CurrentDevice ? Output().CurrentDevice->ActualRate(rate_hz) : rate_hz;
  if (r == 0) return;
  DmaOutput().PendingTimeConstant = SbTimeConstant(r, Dsp().StereoOutput && !Dsp().Sb16Found);
}

void ProbeCard() {
  InitSb();
  DetectSbPro();
  if (DetectSb16()) GetDspIdent();
}

void StartCommon(uint16_t rate_hz) {
  ProbeCard();
  if (DmaOutput().OldIrqVector == nullptr) {
    DmaOutput().IrqWasMasked = IrqMasked(DmaOutput().SbIrq);
    DmaOutput().OldIrqVector = SetIrqVector(static_cast<uint8_t>(DmaOutput().SbIrq), SbIrqHandler);
    UnmaskIrq(static_cast<uint8_t>(DmaOutput().SbIrq));
  }
  ProgramDmaBuffer(static_cast<uint8_t>(DmaOutput().SbDma), RingMode, Ring().DmaRing, DmaRingBytes);
  SetSbStereo(Dsp().StereoOutput);
  SetRateCommon(rate_hz);
  HookTimer();
  // A stop ends a version-4 card's auto-initialised transfer, so the first
  // block after a start sends its full command again.
  DmaOutput().LastSb16Length = 0;
  DmaOutput().FilterReset = true;
  ApplyPendingTimeConstant();
  DmaOutput().StopAck = 0;
  DmaOutput().StopRequest = 0;
}

void StopCommon() {
  if (DmaOutput().OldIrqVector != nullptr) {
    DmaOutput().StopAck = 0;
    DmaOutput().StopRequest = 1;
    // A version-4 card would go on with its auto-initialised transfer and
    // keep raising interrupts into a restored vector: end it after the
    // block in progress.
    if (Dsp().Sb16Found) WriteDsp(0xDA, Dsp().DspTimeout);
    const platform::MachineTicks deadline = platform::Now() + StopWaitTicks;
    const bool enabled = platform::InterruptsEnabled();
    platform::Sti();
    while (DmaOutput().StopAck == 0 && Output().OutputIdle == 0 && platform::Now() < deadline)
      platform::Idle();
    if (!enabled) platform::Cli();
    SetIrqVector(static_cast<uint8_t>(DmaOutput().SbIrq), DmaOutput().OldIrqVector);
    DmaOutput().OldIrqVector = nullptr;
    if (DmaOutput().IrqWasMasked) MaskIrq(static_cast<uint8_t>(DmaOutput().SbIrq));
  } else {
    MaskIrq(static_cast<uint8_t>(DmaOutput().SbIrq));
  }
  MaskDmaChannel(DmaOutput().SbDma);
}

class SbDmaDevice : public OutputDevice {
 public:
  SbDmaDevice(std::string_view name, uint16_t message, bool stereo, uint8_t mix_mode)
      : OutputDevice(name, true, message), stereo_(stereo), mix_mode_(mix_mode) {
    Handler = DmaTimerHandler;
  }

  bool Detect() override {
    ProbeCard();
    return stereo_ ? (Dsp().SbProFound || Dsp().Sb16Found) : DetectSb();
  }
  void Start(uint16_t rate_hz) override {
    Dsp().StereoOutput = stereo_;
    if (stereo_) DmaOutput().StereoMixMode = mix_mode_;
    StartCommon(rate_hz);
  }
  void SetRate(uint16_t rate_hz) override { SetRateCommon(rate_hz); }
  uint16_t ActualRate(uint16_t rate_hz) override {
    return stereo_ ? SbStereoRate(rate_hz, Limits()) : SbMonoRate(rate_hz, Limits());
  }
  void Stop() override { StopCommon(); }

 private:
  bool stereo_;
  uint8_t mix_mode_;
};

SbDmaDevice mix2_stereo("Mix2-DMA-SB-Stereo", 0x224, true, 2);
SbDmaDevice mix_stereo("Mix-DMA-SB-Stereo", 0x223, true, 1);
SbDmaDevice plain_stereo("DMA-SB-Stereo", 0x222, true, 0);
SbDmaDevice mono("DMA-SB-Mono", 0x221, false, 0);

}  // namespace

void RegisterSbDmaOutputs() {
  RegisterDevice(&mix2_stereo);
  RegisterDevice(&mix_stereo);
  RegisterDevice(&plain_stereo);
  RegisterDevice(&mono);
}

void SbIrqHandler() {
  AcknowledgeDsp();
  ShowChar('i', 0x07);
  DmaOutput().TicksSinceIrq = 0;
  if (DmaOutput().StopRequest) {
    DmaOutput().StopAck = 1;
    Output().OutputIdle = 1;
  } else {
    NextBlock();
  }
  EndOfInterrupt(static_cast<uint8_t>(DmaOutput().SbIrq));
}

void DmaTimerHandler() {
  ShowChar('t', 0x20);
  bool restart = true;
  if (DmaOutput().TicksSinceIrq >= WatchdogTicks) {
    AcknowledgeDsp();  // the card's interrupt did not come: take its place
  } else if (Output().OutputIdle == 0) {
    restart = false;
  } else {
    HookTimer();
  }
  if (restart) {
    if (DmaOutput().StopRequest) {
      DmaOutput().StopAck = 1;
      Output().OutputIdle = 1;
    } else {
      Output().OutputIdle = 0;
      NextBlock();
      DmaOutput().TicksSinceIrq = 0;
    }
  }
  if (DmaOutput().TicksSinceIrq < 100) ++DmaOutput().TicksSinceIrq;

  ChainOrAcknowledge();
  platform::Sti();
  if (DmaOutput().StopRequest) {
    DmaOutput().StopAck = 1;
    Output().OutputIdle = 1;
    return;
  }
  Timer().TickCallback();
  if (DmaOutput().BlockFrames == 0) {
    platform::InterruptsDisabled guard;
    FillRing();
  }
}

}  // namespace sound
