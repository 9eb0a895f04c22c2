// Timer channel 0, the timer vector and the tick countdown.
#include "sound/timer.h"

#include "platform/ports.h"
#include "sound/output_device.h"

namespace sound {
namespace {

// Runs from SetTickCallback and at the start of every HookTimer.
void RunTickDivider() {
  if (Timer().TickRate == 0) {
    Timer().SamplesPerTick = 0;
    Timer().TickCountdown = 0;
    Timer().ChainIncrement =
        Timer().TimerDivisor;  // the countdown first reaches 0 after 65536 interrupts
    return;
  }
  Timer().SamplesPerTick = Timer().TimerRate / Timer().TickRate;
  // A tick rate above the timer rate would give 0, and a countdown reloaded with 0 would wrap to
  // 65536 interrupts; 1 gives a tick at each interrupt.
  if (Timer().SamplesPerTick == 0) Timer().SamplesPerTick = 1;
  // The first tick falls on the very next interrupt, not a full period later.
  Timer().TickCountdown = 1;
  Timer().ChainIncrement = static_cast<uint16_t>(Timer().TimerDivisor * Timer().SamplesPerTick);
}

}  // namespace

TimerState state::timer;

uint16_t ActualTimerRate(uint16_t rate_hz) {
  const uint32_t rate = rate_hz == 0 ? 1 : rate_hz;
  // The quotient is kept to 16 bits: a rate of 1 leaves 13532 of 1193180.
  const uint16_t d = static_cast<uint16_t>(TimerClockHz / rate);
  const uint32_t r1 = d == 0 ? 0 : TimerClockHz / d;
  const uint32_t r2 = TimerClockHz / (uint32_t{d} + 1);
  const uint32_t e1 = r1 > rate ? r1 - rate : rate - r1;
  const uint32_t e2 = r2 > rate ? r2 - rate : rate - r2;
  // For 16,000 Hz, d is 74 and the candidates are 16,124 and 15,909; the second is nearer, so
  // SetTimerRate ends with divisor 75.
  return static_cast<uint16_t>(e1 <= e2 ? r1 : r2);
}

void SetTimerRate(uint16_t rate_hz) {
  const uint16_t r = ActualTimerRate(rate_hz);
  Timer().TimerDivisor = r == 0 ? 0xFFFF : static_cast<uint16_t>(TimerClockHz / r);
  Timer().TimerRate = static_cast<uint16_t>(TimerClockHz / Timer().TimerDivisor);
}

void HookTimer() {
  RunTickDivider();
  // A later call, such as a rate change, only reloads the channel. Saving the vector again would
  // store our own handler as the old one, and the chain would call itself.
  if (!Timer().TimerHooked) {
    Timer().TimerHooked = true;
    Timer().OldTimerVector = platform::GetIntVec(0x08);
    platform::SetIntVec(0x08, Output().CurrentDevice ? Output().CurrentDevice->Handler : nullptr);
  }
  platform::Out8(0x43, 0x36);  // channel 0, low then high byte, mode 3, binary
  platform::Out8(0x40, static_cast<uint8_t>(Timer().TimerDivisor));
  platform::Out8(0x40, static_cast<uint8_t>(Timer().TimerDivisor >> 8));
}

void RestoreTimer() {
  if (!Timer().TimerHooked) return;
  platform::SetIntVec(0x08, Timer().OldTimerVector);
  platform::Out8(0x43, 0x36);
  platform::Out8(0x40, 0);
  platform::Out8(0x40, 0);
  Timer().TimerHooked = false;
}

void SetTickCallback(TickProcedure callback, uint8_t per_second) {
  {
    platform::InterruptsDisabled guard;
    Timer().TickCallback = callback;
  }
  Timer().TickRate = per_second;
  RunTickDivider();
}

void ChainOrAcknowledge() {
  TimerState& t = Timer();
  const uint32_t sum = uint32_t{t.ChainAccumulator} + t.ChainIncrement;
  // Only the low 16 bits stay, so the remainder counts towards the next carry. With an increment
  // of 23,850 the third tick reaches 71,550, calls the old handler and leaves 6,014.
  t.ChainAccumulator = static_cast<uint16_t>(sum);
  if (sum > 0xFFFF && t.OldTimerVector) {
    t.OldTimerVector();  // it acknowledges the controller itself
  } else {
    platform::Out8(0x20, 0x20);
  }
}

void TimerTickAccounting() {
  if (--Timer().TickCountdown != 0) {
    platform::Out8(0x20, 0x20);
    return;
  }
  // The reload and the acknowledgement come before interrupts are enabled, because the timer can
  // interrupt a long callback and must find the countdown already set.
  Timer().TickCountdown = Timer().SamplesPerTick;
  ChainOrAcknowledge();
  platform::Sti();
  Timer().TickCallback();
}

}  // namespace sound
