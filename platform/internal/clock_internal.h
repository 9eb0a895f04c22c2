// Internal to the clock (clock.cpp, machine_time.cpp): moving machine time.
#pragma once
#include "platform/machine_time.h"

namespace platform {

// Moves machine time to `target`, running each event due on the way at its
// own time and delivering the interrupts it raised. With stop_when_blocked
// it stops early (returning false) when a request is left waiting that
// cannot be delivered, so no further edges of that line merge into it.
bool AdvanceTo(MachineTicks target, bool stop_when_blocked);

// Real time: the host clock in machine ticks (behind machine time by at
// most the lead once machine time has run ahead), and how far machine time
// may run ahead of it.
MachineTicks HostNow();
MachineTicks RunAheadLimit();
void SleepForTicks(MachineTicks ticks);

void ResetIdleHooks();
void RunIdleHooks();

}  // namespace platform
