// Machine time: the count of PIT input clocks since the machine started.
#pragma once
#include <cstdint>

namespace platform {

constexpr uint32_t PitClockHz = 1193180;

// PIT input clocks since power-on. 64 bits: never wraps in practice.
using MachineTicks = uint64_t;

enum class ClockMode {
  Virtual,   // time moves only when the program waits (tests, offline rendering)
  RealTime,  // time follows the host clock (people)
};

// The clock's present (platform/clock.cpp moves it): read inline, as every
// port write and timer event asks for it.
namespace clock_detail {
extern MachineTicks now;
}
inline MachineTicks Now() { return clock_detail::now; }
ClockMode CurrentClockMode();

constexpr MachineTicks MillisecondsToTicks(uint64_t ms) { return ms * PitClockHz / 1000; }
constexpr uint64_t TicksToMilliseconds(MachineTicks t) { return t * 1000 / PitClockHz; }

// In real time, machine time further behind the host than this gives up
// catching up and the difference is skipped: a stalled host (debugger,
// suspend, a browser tab in the background) must not leave a burst of
// seconds of interrupts behind.
constexpr MachineTicks MaxHostLag = PitClockHz / 10;

// Lets machine time pass until `deadline`, delivering every interrupt that
// falls due on the way (in the virtual clock in fixed quanta; in real time by
// sleeping). The foreground's busy-waits end up here.
void WaitUntil(MachineTicks deadline);

}  // namespace platform
