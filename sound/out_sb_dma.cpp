// The four Sound Blaster DMA outputs: rates and time constants, the block
// commands of each DSP generation, the ring filler, the card's interrupt
// and the tick-rate timer handler with its watchdog.
#include "sound/out_sb_dma.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/address_space.h"
#include "platform/machine_time.h"
#include "platform/ports.h"
#include "sound/diagnostic_display.h"
#include "sound/dma_ring.h"
#include "sound/interrupts.h"
#include "sound/sb_dsp.h"
#include "sound/timer.h"

namespace sound {

SbDmaState state::dma_output;

namespace {

constexpr uint8_t RingMode = 0x58;  // single, increment, auto-initialise, read
constexpr uint16_t HighestPlainRate = 21800;
constexpr uint8_t WatchdogTicks = 20;
// The stop waits this long for the card's last interrupt, then goes on.
constexpr platform::MachineTicks StopWaitTicks = platform::MillisecondsToTicks(200);

uint16_t Nearest(uint16_t r, uint32_t scale, uint8_t tc) {
  const long r1 = static_cast<long>(scale / (256u - tc));
  const long r2 = static_cast<long>(scale / (255u - tc));
  return static_cast<uint16_t>(std::labs(r1 - r) <= std::labs(r2 - r) ? r1 : r2);
}

uint8_t TimeConstant(uint32_t scale, uint16_t r) {
  return static_cast<uint8_t>((65536u - scale / r) >> 8);
}

uint16_t Port(uint16_t offset) { return static_cast<uint16_t>(Dsp().SbBase + offset); }

void AcknowledgeDsp() {
  platform::In8(Port(0x0E));
  platform::In8(Port(0x0A));
}

bool IrqMasked(uint16_t line) {
  const uint16_t port = line < 8 ? 0x21 : 0xA1;
  return platform::In8(port) & (1u << (line & 7));
}

void MaskDmaChannel(uint16_t channel) {
  if (channel == 2 || channel == 4 || channel > 7) return;
  if (channel < 4) {
    platform::Out8(0x0A, static_cast<uint8_t>(channel + 4));
  } else {
    platform::Out8(0xD4, static_cast<uint8_t>(channel - 4 + 4));
  }
}

void WriteLength(uint16_t len) {
  WriteDsp(static_cast<uint8_t>(len & 0xFF), Dsp().DspTimeout);
  WriteDsp(static_cast<uint8_t>(len >> 8), Dsp().DspTimeout);
}

void SetRateCommon(uint16_t rate_hz) {
  SetTimerRate(Timer().TickRate);
  const uint16_t r = Output().CurrentDevice ? Output().CurrentDevice->ActualRate(rate_hz) : rate_hz;
  if (r == 0) return;
  DmaOutput().PendingTimeConstant = (Dsp().StereoOutput && !Dsp().Sb16Found)
                                        ? TimeConstant(128000000u, r)
                                        : TimeConstant(256000000u, r);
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
    return stereo_ ? SbStereoRate(rate_hz) : SbMonoRate(rate_hz);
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

// Frames reduced and written to the ring in one step.
constexpr uint32_t FramesPerStep = 256;

// `count` bytes into the ring at `at`, wrapping at its end.
uint8_t* WriteRing(uint8_t* at, uint8_t* ring, uint8_t* end, const uint8_t* bytes, size_t count) {
  const size_t first = std::min<size_t>(count, static_cast<size_t>(end - at));
  std::memcpy(at, bytes, first);
  at += first;
  if (at == end) at = ring;
  if (first < count) {
    std::memcpy(at, bytes + first, count - first);
    at += count - first;
  }
  return at;
}

}  // namespace

void RegisterSbDmaOutputs() {
  RegisterDevice(&mix2_stereo);
  RegisterDevice(&mix_stereo);
  RegisterDevice(&plain_stereo);
  RegisterDevice(&mono);
}

uint16_t SbMonoRate(uint16_t rate_hz) {
  uint32_t r = rate_hz < 4000 ? 4000 : rate_hz;
  if ((!Dsp().HighSpeed || (Dsp().StereoOutput && !Dsp().Sb16Found)) && r > HighestPlainRate)
    r = HighestPlainRate;
  const uint8_t tc = TimeConstant(256000000u, static_cast<uint16_t>(r));
  return Nearest(static_cast<uint16_t>(r), 1000000u, tc);
}

uint16_t SbStereoRate(uint16_t rate_hz) {
  if (Dsp().Sb16Found) return SbMonoRate(rate_hz);
  uint32_t r = rate_hz < 4000 ? 4000 : rate_hz;
  if ((!Dsp().HighSpeed || Dsp().StereoOutput) && r > HighestPlainRate) r = HighestPlainRate;
  const uint8_t tc = TimeConstant(128000000u, static_cast<uint16_t>(r));
  return Nearest(static_cast<uint16_t>(r), 500000u, tc);
}

void SetTimeConstant(uint8_t tc) {
  ShowChar('T', 0x04);
  if (Dsp().Sb16Found) {
    ShowChar('|', 0x04);
    WriteDsp(0xDA, Dsp().DspTimeout);
  }
  WriteDsp(0x40, Dsp().DspTimeout);
  WriteDsp(tc, static_cast<uint16_t>(4 * Dsp().DspTimeout));
  DmaOutput().PendingTimeConstant = 0;
  if (Dsp().Sb16Found) WriteDsp(0x45, Dsp().DspTimeout);
}

void ApplyPendingTimeConstant() {
  if (DmaOutput().PendingTimeConstant != 0) SetTimeConstant(DmaOutput().PendingTimeConstant);
}

void StartBlock(uint16_t frames, bool continuing) {
  if (frames < 10) return;
  uint16_t len = Dsp().StereoOutput ? static_cast<uint16_t>(frames * 2) : frames;
  len = static_cast<uint16_t>(len - 1);
  ShowNumber(60, len, 0x70);
  if (Dsp().Sb16Found && Dsp().StereoOutput) {
    if (continuing && len == DmaOutput().LastSb16Length) {
      WriteDsp(0x45, Dsp().DspTimeout);
    } else {
      WriteDsp(0xC6, Dsp().DspTimeout);
      WriteDsp(Dsp().StereoOutput ? 0x20 : 0x00, Dsp().DspTimeout);
      WriteLength(len);
      DmaOutput().LastSb16Length = len;
    }
  } else if (Dsp().HighSpeed) {
    if (len != DmaOutput().LastBlockLength) continuing = false;
    if (!continuing) {
      WriteDsp(0x48, Dsp().DspTimeout);
      WriteLength(len);
      DmaOutput().LastBlockLength = len;
      ShowHex(len, 0x30);
    }
    // 91h starts one high-speed block: every block needs it, a version-4
    // card's included, or the card stops after the first.
    WriteDsp(0x91, Dsp().DspTimeout);
  } else {
    DmaOutput().LastBlockLength = 0;
    WriteDsp(0x14, Dsp().DspTimeout);
    WriteLength(len);
    ShowHex(len, 0x30);
  }
}

void NextBlock() {
  ShowChar('l', 0x02);
  if (DmaOutput().BlockFrames == 0) {
    ++Output().UnderrunCount;
    ShowChar('d', 0x70);
    FillRing();
    FillRing();
    if (DmaOutput().BlockFrames == 0) {
      Output().OutputIdle = 1;
      return;
    }
  }
  Output().OutputIdle = 0;
  ApplyPendingTimeConstant();
  StartBlock(DmaOutput().BlockFrames, true);
  DmaOutput().BlockFrames = 0;
  FillRing();
  FillRing();
}

void FillRing() {
  const uint16_t n = NextBuffer();
  DmaOutput().BlockFrames = static_cast<uint16_t>(DmaOutput().BlockFrames + n);
  if (n < 10) return;
  uint32_t bytes = Dsp().StereoOutput ? 2u * n : n;

  const uint16_t count_port = static_cast<uint16_t>(DmaOutput().SbDma * 2 + 1);
  platform::Out8(0x0C, 0);
  const uint8_t low = platform::In8(count_port);
  const uint16_t count = static_cast<uint16_t>(low | platform::In8(count_port) << 8);
  const int32_t play = int32_t{Ring().DmaRing.offset} + (DmaRingBytes - 1) - count;
  int32_t free = play - Ring().DmaWritePointer.offset;
  if (free < 0) free += DmaRingBytes;
  if (free != 0 && bytes > static_cast<uint32_t>(free)) bytes = static_cast<uint32_t>(free);
  const uint32_t frames = Dsp().StereoOutput ? bytes / 2 : bytes;

  if (DmaOutput().FilterReset) {
    DmaOutput().Filter = {0, 0};
    DmaOutput().Stereo = {};
    DmaOutput().FilterReset = false;
  }
  uint8_t* const ring = platform::RealPointer(Ring().DmaRing);
  uint8_t* const end = ring + DmaRingBytes;
  uint8_t* at = platform::RealPointer(Ring().DmaWritePointer);
  const MixFrame* frame = Output().FramePointer;
  const auto mode = static_cast<StereoMode>(DmaOutput().StereoMixMode);
  // The reductions take whole runs of frames (reading only the song's
  // columns, the rest being zero); the values are those frame by frame.
  const int columns =
      Output().CurrentHeader != nullptr ? Output().CurrentHeader->Columns : FrameValues;
  int16_t values[2 * FramesPerStep];
  uint8_t out[2 * FramesPerStep];
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min(frames - done, FramesPerStep);
    size_t count = 0;
    if (Dsp().StereoOutput) {
      StereoReduceFrames(frame, n, mode, DmaOutput().Stereo, values, columns);
      for (uint32_t i = 0; i < n; ++i) {  // b then a
        out[count++] = ToOutputByte(values[2 * i + 1]);
        out[count++] = ToOutputByte(values[2 * i]);
      }
    } else {
      MonoReduceFrames(frame, n, values, columns);
      if (Output().OutputFilter) {
        for (uint32_t i = 0; i < n; ++i)
          values[i] = OutputFilterStep(values[i], DmaOutput().Filter);
      }
      for (uint32_t i = 0; i < n; ++i) out[count++] = ToOutputByte(values[i]);
    }
    at = WriteRing(at, ring, end, out, count);
    frame += n;
    done += n;
  }
  Output().FramesLeft = 0;
  Ring().DmaWritePointer.offset = static_cast<uint16_t>(Ring().DmaRing.offset + (at - ring));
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

  const uint32_t sum = uint32_t{Timer().ChainAccumulator} + Timer().ChainIncrement;
  Timer().ChainAccumulator = static_cast<uint16_t>(sum);
  if (sum > 0xFFFF && Timer().OldTimerVector) {
    Timer().OldTimerVector();  // it acknowledges the controller itself
  } else {
    platform::Out8(0x20, 0x20);
  }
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
