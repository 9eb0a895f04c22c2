// Timer channel 0, the timer vector and the tick countdown.
#include "sound/timer.h"

#include "platform/ports.h"
#include "sound/output_device.h"

namespace sound {
namespace {

// The default is a real procedure because TimerTickAccounting calls TickCallback without a null
// test.
void EmptyTick() {}

// Runs from SetTickCallback and at the start of every HookTimer.
void RunTickDivider() {
  if (TickRate == 0) {
    SamplesPerTick = 0;
    TickCountdown = 0;
    ChainIncrement = TimerDivisor;  // the countdown first reaches 0 after 65536 interrupts
    return;
  }
  SamplesPerTick = TimerRate / TickRate;
  if (SamplesPerTick == 0) SamplesPerTick = 1;
  // The next interrupt brings the first tick; TimerTickAccounting then reloads the countdown from
  // SamplesPerTick.
  TickCountdown = 1;
  ChainIncrement = static_cast<uint16_t>(TimerDivisor * SamplesPerTick);
}

}  // namespace

uint16_t TimerDivisor = 0;
uint16_t TimerRate = 16000;
bool TimerHooked = false;
platform::InterruptHandler OldTimerVector = nullptr;
TickProcedure TickCallback = EmptyTick;
uint8_t TickRate = 0;
uint16_t SamplesPerTick = 0;
uint16_t TickCountdown = 0;
uint16_t ChainIncrement = 0;
uint16_t ChainAccumulator = 0;

uint16_t ActualTimerRate(uint16_t rate_hz) {
  const uint32_t rate = rate_hz == 0 ? 1 : rate_hz;
  // The quotient is kept to 16 bits: a rate of 1 leaves 13532 of 1193180.
  const uint16_t d = static_cast<uint16_t>(TimerClockHz / rate);
  const uint32_t r1 = d == 0 ? 0 : TimerClockHz / d;
  const uint32_t r2 = TimerClockHz / (uint32_t{d} + 1);
  // For 16000 Hz d is 74: divisor 74 gives 16124 (124 off), 75 gives 15909 (91 off), so 15909 is
  // returned. A tie goes to the smaller divisor.
  const uint32_t e1 = r1 > rate ? r1 - rate : rate - r1;
  const uint32_t e2 = r2 > rate ? r2 - rate : rate - r2;
  return static_cast<uint16_t>(e1 <= e2 ? r1 : r2);
}

void SetTimerRate(uint16_t rate_hz) {
  const uint16_t r = ActualTimerRate(rate_hz);
  TimerDivisor = r == 0 ? 0xFFFF : static_cast<uint16_t>(TimerClockHz / r);
  TimerRate = static_cast<uint16_t>(TimerClockHz / TimerDivisor);
}

void HookTimer() {
  RunTickDivider();
  // TimerDrivenDevice::SetRate comes here at each rate change, but the vector is saved once: a
  // second save would store the device's own handler as OldTimerVector, and chaining would call it
  // from within itself. CurrentDevice must be set before the first call.
  if (!TimerHooked) {
    TimerHooked = true;
    OldTimerVector = platform::GetIntVec(0x08);
    platform::SetIntVec(0x08, CurrentDevice ? CurrentDevice->Handler : nullptr);
  }
  platform::Out8(0x43, 0x36);  // channel 0, low then high byte, mode 3, binary
  platform::Out8(0x40, static_cast<uint8_t>(TimerDivisor));
  platform::Out8(0x40, static_cast<uint8_t>(TimerDivisor >> 8));
}

void RestoreTimer() {
  if (!TimerHooked) return;
  platform::SetIntVec(0x08, OldTimerVector);
  platform::Out8(0x43, 0x36);
  platform::Out8(0x40, 0);
  platform::Out8(0x40, 0);
  TimerHooked = false;
}

void SetTickCallback(TickProcedure callback, uint8_t per_second) {
  {
    platform::InterruptsDisabled guard;
    TickCallback = callback;
  }
  TickRate = per_second;
  RunTickDivider();
}

void TimerTickAccounting() {
  if (--TickCountdown != 0) {
    platform::Out8(0x20, 0x20);
    return;
  }
  TickCountdown = SamplesPerTick;
  // Summed in 32 bits to see the carry. With divisor 75 and 227 interrupts per tick, 17025 is
  // added: from 0 the fourth tick reaches 68100, chains the old handler and keeps 2564, so the
  // remainder counts towards the next call.
  const uint32_t sum = uint32_t{ChainAccumulator} + ChainIncrement;
  ChainAccumulator = static_cast<uint16_t>(sum);
  if (sum > 0xFFFF) {
    // The previous handler acknowledges the controller itself.
    if (OldTimerVector) OldTimerVector();
  } else {
    platform::Out8(0x20, 0x20);
  }
  // The interrupt is acknowledged and the countdown reloaded by now, so sample interrupts can nest
  // while a long callback runs.
  platform::Sti();
  TickCallback();
}

void ResetTimerServices() {
  TimerDivisor = 0;
  TimerRate = 16000;
  TimerHooked = false;
  OldTimerVector = nullptr;
  TickCallback = EmptyTick;
  TickRate = 0;
  SamplesPerTick = 0;
  TickCountdown = 0;
  ChainIncrement = 0;
  ChainAccumulator = 0;
}

}  // namespace sound
