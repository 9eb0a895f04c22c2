// The interval timer as the outputs use it: channel 0 at the output rate,
// the timer interrupt taken over while the previous handler still gets its
// 18.2 calls a second, and the countdown to the sequencer's tick callback.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

namespace sound {

constexpr uint32_t TimerClockHz = 1193180;

using TickProcedure = void (*)();

extern uint16_t TimerDivisor;  // channel 0's divisor; FFFFh when the rate gave 0
extern uint16_t TimerRate;     // TimerClockHz / TimerDivisor; 16000 before the first SetTimerRate
extern bool TimerHooked;       // the timer vector points at CurrentDevice's handler
extern platform::InterruptHandler OldTimerVector;
extern TickProcedure TickCallback;  // an empty procedure until SetTickCallback
extern uint8_t TickRate;            // tick callbacks a second; 0 = none
extern uint16_t SamplesPerTick;     // timer interrupts per tick callback
extern uint16_t TickCountdown;      // interrupts left until the next tick callback
extern uint16_t ChainIncrement;     // TimerDivisor x SamplesPerTick, 16 bits
extern uint16_t ChainAccumulator;   // a carry out means 65536 timer clocks have passed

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

// The end of every handler on the timer interrupt: counts down to the tick,
// chains the previous handler once per 65536 timer clocks (EOI otherwise),
// and calls TickCallback with interrupts enabled.
void TimerTickAccounting();

// Start-up state (and between tests): nothing hooked, the defaults above.
void ResetTimerServices();

}  // namespace sound
