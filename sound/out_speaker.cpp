// "Speaker": pulse-width modulation on the PC speaker. Each timer interrupt
// restarts timer channel 2 in one-shot mode with the count held from the
// previous interrupt; channel 2's output stays low for that many clocks, so
// the louder the sample the shorter the low pulse. The count comes from
// SpeakerPulses, built from SpeakerCurve for the current divisor.
#include "sound/out_speaker.h"

#include "platform/ports.h"
#include "sound/mix_reduce.h"
#include "sound/output_modules.h"
#include "sound/sample_handler.h"

namespace sound {
namespace {

// Runs of (value, entries) from index 0 upward: flat near both ends, steep
// in the middle.
struct CurveRun {
  uint8_t value;
  uint8_t entries;
};
constexpr CurveRun CurveRuns[] = {
    {64, 10}, {63, 12}, {62, 10}, {61, 9}, {60, 10}, {59, 10}, {58, 10}, {57, 10}, {56, 8},
    {55, 5},  {54, 4},  {53, 4},  {52, 3}, {51, 2},  {50, 2},  {49, 2},  {48, 2},
};
constexpr CurveRun TailRuns[] = {
    {17, 2}, {16, 2}, {15, 2}, {14, 2}, {13, 3}, {12, 4}, {11, 4}, {10, 5}, {9, 9},
    {8, 12}, {7, 7},  {6, 11}, {5, 10}, {4, 10}, {3, 10}, {2, 9},  {1, 11},
};

constexpr std::array<uint8_t, 256> BuildCurve() {
  std::array<uint8_t, 256> curve{};
  size_t i = 0;
  for (const CurveRun& r : CurveRuns) {
    for (int n = 0; n < r.entries; ++n) curve[i++] = r.value;
  }
  for (int v = 47; v >= 18; --v) curve[i++] = static_cast<uint8_t>(v);  // indices 113..142
  for (const CurveRun& r : TailRuns) {
    for (int n = 0; n < r.entries; ++n) curve[i++] = r.value;
  }
  return i == 256 ? curve : std::array<uint8_t, 256>{};
}

void BuildPulses() {
  const uint16_t h = Timer().TimerDivisor >> 1;
  for (int i = 0; i < 256; ++i) {
    const uint16_t p = static_cast<uint16_t>((SpeakerCurve[static_cast<size_t>(i)] - 1) * h);
    Speaker().SpeakerPulses[static_cast<size_t>(i)] = static_cast<uint8_t>(p / 57 + 1);
  }
}

void SpeakerHandler() {
  // First of all, so that the pulse starts at a fixed time after the
  // interrupt whatever the rest of the handler costs.
  platform::Out8(0x42, Speaker().HeldCount);
  RunSampleHandler([] {
    SetOutputIdle(0);
    int16_t m = MonoReduce(TakeFrame());
    if (Output().OutputFilter) m = OutputFilterStep(m, Speaker().Filter);
    Speaker().HeldCount = Speaker().SpeakerPulses[ToOutputByte(m)];
  });
}

class SpeakerDevice : public OutputDevice {
 public:
  SpeakerDevice() : OutputDevice("Speaker", false, 0x200) { Handler = SpeakerHandler; }
  bool Detect() override { return true; }
  void Start(uint16_t rate_hz) override {
    platform::Out8(0x61, platform::In8(0x61) | 0x03);  // channel 2 gate on, speaker follows it
    platform::Out8(0x43, 0xB6);
    platform::Out8(0x43, 0xB0);
    platform::Out8(0x43, 0x34);
    platform::Out8(0x42, 0);
    platform::Out8(0x42, 0);
    // Channel 2, low byte only, mode 0: each byte to 42h starts one pulse.
    platform::Out8(0x43, 0x90);
    SetTimerRate(rate_hz);
    HookTimer();
    BuildPulses();
  }
  void SetRate(uint16_t rate_hz) override {
    SetTimerRate(rate_hz);
    HookTimer();
    BuildPulses();
  }
  uint16_t ActualRate(uint16_t rate_hz) override { return ActualTimerRate(rate_hz); }
  void Stop() override { platform::Out8(0x61, platform::In8(0x61) & ~0x03); }
};

SpeakerDevice speaker;

}  // namespace

const std::array<uint8_t, 256> SpeakerCurve = BuildCurve();
SpeakerState state::speaker;

void InitSpeakerOutput() { RegisterDevice(&speaker); }

}  // namespace sound
