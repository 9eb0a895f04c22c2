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

uint16_t SbIrq = 7;
uint16_t SbDma = 1;
uint8_t StereoMixMode = 2;
uint8_t PendingTimeConstant = 0;
uint16_t LastBlockLength = 0;
uint16_t LastSb16Length = 0;
uint16_t BlockFrames = 0;
std::atomic<uint8_t> StopRequest{0};
std::atomic<uint8_t> StopAck{0};
uint8_t TicksSinceIrq = 0;
platform::InterruptHandler OldIrqVector = nullptr;
bool FilterReset = true;

namespace {

constexpr uint8_t RingMode = 0x58;  // single, increment, auto-initialise, read
constexpr uint16_t HighestPlainRate = 21800;
constexpr uint8_t WatchdogTicks = 20;
// The stop waits this long for the card's last interrupt, then goes on.
constexpr platform::MachineTicks StopWaitTicks = platform::MillisecondsToTicks(200);

OutputFilterState filter_state{0, 0};
StereoState stereo_state;
bool irq_was_masked = true;  // the line's mask bit before Start unmasked it

uint16_t Nearest(uint16_t r, uint32_t scale, uint8_t tc) {
  const long r1 = static_cast<long>(scale / (256u - tc));
  const long r2 = static_cast<long>(scale / (255u - tc));
  return static_cast<uint16_t>(std::labs(r1 - r) <= std::labs(r2 - r) ? r1 : r2);
}

uint8_t TimeConstant(uint32_t scale, uint16_t r) {
  return static_cast<uint8_t>((65536u - scale / r) >> 8);
}

uint16_t Port(uint16_t offset) { return static_cast<uint16_t>(SbBase + offset); }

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
  WriteDsp(static_cast<uint8_t>(len & 0xFF), DspTimeout);
  WriteDsp(static_cast<uint8_t>(len >> 8), DspTimeout);
}

void SetRateCommon(uint16_t rate_hz) {
  SetTimerRate(Timer().TickRate);
  const uint16_t r = Output().CurrentDevice ? Output().CurrentDevice->ActualRate(rate_hz) : rate_hz;
  if (r == 0) return;
  PendingTimeConstant =
      (StereoOutput && !Sb16Found) ? TimeConstant(128000000u, r) : TimeConstant(256000000u, r);
}

void ProbeCard() {
  InitSb();
  DetectSbPro();
  if (DetectSb16()) GetDspIdent();
}

void StartCommon(uint16_t rate_hz) {
  ProbeCard();
  if (OldIrqVector == nullptr) {
    irq_was_masked = IrqMasked(SbIrq);
    OldIrqVector = SetIrqVector(static_cast<uint8_t>(SbIrq), SbIrqHandler);
    UnmaskIrq(static_cast<uint8_t>(SbIrq));
  }
  ProgramDmaBuffer(static_cast<uint8_t>(SbDma), RingMode, DmaRing, DmaRingBytes);
  SetSbStereo(StereoOutput);
  SetRateCommon(rate_hz);
  HookTimer();
  // A stop ends a version-4 card's auto-initialised transfer, so the first
  // block after a start sends its full command again.
  LastSb16Length = 0;
  FilterReset = true;
  ApplyPendingTimeConstant();
  StopAck = 0;
  StopRequest = 0;
}

void StopCommon() {
  if (OldIrqVector != nullptr) {
    StopAck = 0;
    StopRequest = 1;
    // A version-4 card would go on with its auto-initialised transfer and
    // keep raising interrupts into a restored vector: end it after the
    // block in progress.
    if (Sb16Found) WriteDsp(0xDA, DspTimeout);
    const platform::MachineTicks deadline = platform::Now() + StopWaitTicks;
    const bool enabled = platform::InterruptsEnabled();
    platform::Sti();
    while (StopAck == 0 && Output().OutputIdle == 0 && platform::Now() < deadline) platform::Idle();
    if (!enabled) platform::Cli();
    SetIrqVector(static_cast<uint8_t>(SbIrq), OldIrqVector);
    OldIrqVector = nullptr;
    if (irq_was_masked) MaskIrq(static_cast<uint8_t>(SbIrq));
  } else {
    MaskIrq(static_cast<uint8_t>(SbIrq));
  }
  MaskDmaChannel(SbDma);
}

class SbDmaDevice : public OutputDevice {
 public:
  SbDmaDevice(std::string_view name, uint16_t message, bool stereo, uint8_t mix_mode)
      : OutputDevice(name, true, message), stereo_(stereo), mix_mode_(mix_mode) {
    Handler = DmaTimerHandler;
  }

  bool Detect() override {
    ProbeCard();
    return stereo_ ? (SbProFound || Sb16Found) : DetectSb();
  }
  void Start(uint16_t rate_hz) override {
    StereoOutput = stereo_;
    if (stereo_) StereoMixMode = mix_mode_;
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
  if ((!HighSpeed || (StereoOutput && !Sb16Found)) && r > HighestPlainRate) r = HighestPlainRate;
  const uint8_t tc = TimeConstant(256000000u, static_cast<uint16_t>(r));
  return Nearest(static_cast<uint16_t>(r), 1000000u, tc);
}

uint16_t SbStereoRate(uint16_t rate_hz) {
  if (Sb16Found) return SbMonoRate(rate_hz);
  uint32_t r = rate_hz < 4000 ? 4000 : rate_hz;
  if ((!HighSpeed || StereoOutput) && r > HighestPlainRate) r = HighestPlainRate;
  const uint8_t tc = TimeConstant(128000000u, static_cast<uint16_t>(r));
  return Nearest(static_cast<uint16_t>(r), 500000u, tc);
}

void SetTimeConstant(uint8_t tc) {
  ShowChar('T', 0x04);
  if (Sb16Found) {
    ShowChar('|', 0x04);
    WriteDsp(0xDA, DspTimeout);
  }
  WriteDsp(0x40, DspTimeout);
  WriteDsp(tc, static_cast<uint16_t>(4 * DspTimeout));
  PendingTimeConstant = 0;
  if (Sb16Found) WriteDsp(0x45, DspTimeout);
}

void ApplyPendingTimeConstant() {
  if (PendingTimeConstant != 0) SetTimeConstant(PendingTimeConstant);
}

void StartBlock(uint16_t frames, bool continuing) {
  if (frames < 10) return;
  uint16_t len = StereoOutput ? static_cast<uint16_t>(frames * 2) : frames;
  len = static_cast<uint16_t>(len - 1);
  ShowNumber(60, len, 0x70);
  if (Sb16Found && StereoOutput) {
    if (continuing && len == LastSb16Length) {
      WriteDsp(0x45, DspTimeout);
    } else {
      WriteDsp(0xC6, DspTimeout);
      WriteDsp(StereoOutput ? 0x20 : 0x00, DspTimeout);
      WriteLength(len);
      LastSb16Length = len;
    }
  } else if (HighSpeed) {
    if (len != LastBlockLength) continuing = false;
    if (!continuing) {
      WriteDsp(0x48, DspTimeout);
      WriteLength(len);
      LastBlockLength = len;
      ShowHex(len, 0x30);
    }
    // 91h starts one high-speed block: every block needs it, a version-4
    // card's included, or the card stops after the first.
    WriteDsp(0x91, DspTimeout);
  } else {
    LastBlockLength = 0;
    WriteDsp(0x14, DspTimeout);
    WriteLength(len);
    ShowHex(len, 0x30);
  }
}

void NextBlock() {
  ShowChar('l', 0x02);
  if (BlockFrames == 0) {
    ++Output().UnderrunCount;
    ShowChar('d', 0x70);
    FillRing();
    FillRing();
    if (BlockFrames == 0) {
      Output().OutputIdle = 1;
      return;
    }
  }
  Output().OutputIdle = 0;
  ApplyPendingTimeConstant();
  StartBlock(BlockFrames, true);
  BlockFrames = 0;
  FillRing();
  FillRing();
}

void FillRing() {
  const uint16_t n = NextBuffer();
  BlockFrames = static_cast<uint16_t>(BlockFrames + n);
  if (n < 10) return;
  uint32_t bytes = StereoOutput ? 2u * n : n;

  const uint16_t count_port = static_cast<uint16_t>(SbDma * 2 + 1);
  platform::Out8(0x0C, 0);
  const uint8_t low = platform::In8(count_port);
  const uint16_t count = static_cast<uint16_t>(low | platform::In8(count_port) << 8);
  const int32_t play = int32_t{DmaRing.offset} + (DmaRingBytes - 1) - count;
  int32_t free = play - DmaWritePointer.offset;
  if (free < 0) free += DmaRingBytes;
  if (free != 0 && bytes > static_cast<uint32_t>(free)) bytes = static_cast<uint32_t>(free);
  const uint32_t frames = StereoOutput ? bytes / 2 : bytes;

  if (FilterReset) {
    filter_state = {0, 0};
    stereo_state = {};
    FilterReset = false;
  }
  uint8_t* const ring = platform::RealPointer(DmaRing);
  uint8_t* const end = ring + DmaRingBytes;
  uint8_t* at = platform::RealPointer(DmaWritePointer);
  const MixFrame* frame = Output().FramePointer;
  const auto mode = static_cast<StereoMode>(StereoMixMode);
  // The reductions take whole runs of frames (reading only the song's
  // columns, the rest being zero); the values are those frame by frame.
  const int columns =
      Output().CurrentHeader != nullptr ? Output().CurrentHeader->Columns : FrameValues;
  int16_t values[2 * FramesPerStep];
  uint8_t out[2 * FramesPerStep];
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min(frames - done, FramesPerStep);
    size_t count = 0;
    if (StereoOutput) {
      StereoReduceFrames(frame, n, mode, stereo_state, values, columns);
      for (uint32_t i = 0; i < n; ++i) {  // b then a
        out[count++] = ToOutputByte(values[2 * i + 1]);
        out[count++] = ToOutputByte(values[2 * i]);
      }
    } else {
      MonoReduceFrames(frame, n, values, columns);
      if (Output().OutputFilter) {
        for (uint32_t i = 0; i < n; ++i) values[i] = OutputFilterStep(values[i], filter_state);
      }
      for (uint32_t i = 0; i < n; ++i) out[count++] = ToOutputByte(values[i]);
    }
    at = WriteRing(at, ring, end, out, count);
    frame += n;
    done += n;
  }
  Output().FramesLeft = 0;
  DmaWritePointer.offset = static_cast<uint16_t>(DmaRing.offset + (at - ring));
}

void SbIrqHandler() {
  AcknowledgeDsp();
  ShowChar('i', 0x07);
  TicksSinceIrq = 0;
  if (StopRequest) {
    StopAck = 1;
    Output().OutputIdle = 1;
  } else {
    NextBlock();
  }
  EndOfInterrupt(static_cast<uint8_t>(SbIrq));
}

void DmaTimerHandler() {
  ShowChar('t', 0x20);
  bool restart = true;
  if (TicksSinceIrq >= WatchdogTicks) {
    AcknowledgeDsp();  // the card's interrupt did not come: take its place
  } else if (Output().OutputIdle == 0) {
    restart = false;
  } else {
    HookTimer();
  }
  if (restart) {
    if (StopRequest) {
      StopAck = 1;
      Output().OutputIdle = 1;
    } else {
      Output().OutputIdle = 0;
      NextBlock();
      TicksSinceIrq = 0;
    }
  }
  if (TicksSinceIrq < 100) ++TicksSinceIrq;

  const uint32_t sum = uint32_t{Timer().ChainAccumulator} + Timer().ChainIncrement;
  Timer().ChainAccumulator = static_cast<uint16_t>(sum);
  if (sum > 0xFFFF && Timer().OldTimerVector) {
    Timer().OldTimerVector();  // it acknowledges the controller itself
  } else {
    platform::Out8(0x20, 0x20);
  }
  platform::Sti();
  if (StopRequest) {
    StopAck = 1;
    Output().OutputIdle = 1;
    return;
  }
  Timer().TickCallback();
  if (BlockFrames == 0) {
    platform::InterruptsDisabled guard;
    FillRing();
  }
}

void ResetSbDmaOutputs() {
  SbIrq = 7;
  SbDma = 1;
  StereoMixMode = 2;
  PendingTimeConstant = 0;
  LastBlockLength = 0;
  LastSb16Length = 0;
  BlockFrames = 0;
  StopRequest = 0;
  StopAck = 0;
  TicksSinceIrq = 0;
  OldIrqVector = nullptr;
  FilterReset = true;
  filter_state = {0, 0};
  stereo_state = {};
  irq_was_masked = true;
}

}  // namespace sound
