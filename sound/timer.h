// The interval timer as the outputs use it: channel 0 at the output rate,
// the timer interrupt taken over while the previous handler still gets its
// 18.2 calls a second, and the countdown to the sequencer's tick callback.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

namespace sound {

constexpr uint32_t TimerClockHz = 1193180;

using TickProcedure = void (*)();

inline void NoTick() {}

// The timer services' state; the defaults are the start-up values.
struct TimerState {
  uint16_t TimerDivisor = 0;   // channel 0's divisor; FFFFh when the rate gave 0
  uint16_t TimerRate = 16000;  // TimerClockHz / TimerDivisor; 16000 before the first SetTimerRate
  bool TimerHooked = false;    // the timer vector points at CurrentDevice's handler
  platform::InterruptHandler OldTimerVector = nullptr;
  TickProcedure TickCallback = NoTick;  // an empty procedure until SetTickCallback
  uint8_t TickRate = 0;                 // tick callbacks a second; 0 = none
  uint16_t SamplesPerTick = 0;          // timer interrupts per tick callback
  uint16_t TickCountdown = 0;           // interrupts left until the next tick callback
  uint16_t ChainIncrement = 0;          // TimerDivisor x SamplesPerTick, 16 bits
  uint16_t ChainAccumulator = 0;        // a carry out means 65536 timer clocks have passed
};

namespace state {
extern TimerState timer;
}
// The machine's one interval timer, as the outputs use it.
inline TimerState& Timer() { return state::timer; }

// The nearest rate the timer gives for `rate_hz`; 0 counts as 1.
uint16_t ActualTimerRate(uint16_t rate_hz);
// TimerDivisor and TimerRate for `rate_hz`; the hardware is not touched.
void SetTimerRate(uint16_t rate_hz);
// Tick divider, CurrentDevice's handler on INT 08h (once), channel 0 loaded.
void HookTimer();
// The old vector back and channel 0 at 65536 (the BIOS's 18.2 Hz).
void RestoreTimer();
// Stored with interrupts disabled, then the tick divider runs.
void SetTickCallback(TickProcedure callback, uint8_t per_second);

// The interrupt chain's step at a tick: the timer clocks since the last one
// go into ChainAccumulator; on a carry (65536 clocks have passed) the
// previous handler runs and acknowledges the controller itself, otherwise
// (and when there is no previous handler) the end-of-interrupt goes out
// here. Shared by TimerTickAccounting and the DMA outputs' timer handler.
void ChainOrAcknowledge();
// The end of every handler on the timer interrupt: counts down to the tick,
// chains the previous handler once per 65536 timer clocks (EOI otherwise),
// and calls TickCallback with interrupts enabled.
void TimerTickAccounting();

}  // namespace sound
