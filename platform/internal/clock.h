// Internal to platform/: timed events of device models and the clock's
// internals.
//
// Machine time moves forward only here. On its way it stops at every event
// whose time has come, runs the event there (so what it does is stamped with
// its own time), and then delivers the interrupts the event raised. Like
// everything of the machine, these are for the thread that runs the system
// code only.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/machine_time.h"

namespace platform {

using EventId = uint64_t;  // 0 = no event

// Runs `action` when machine time reaches `when` (at once, at the next
// window or wait, if `when` already passed). Events due at the same time run
// in the order they were scheduled.
EventId ScheduleAt(MachineTicks when, std::function<void()> action);
// The same for a plain function (cheaper: a device's periodic timer; inline
// below).
inline EventId ScheduleCall(MachineTicks when, void (*call)());
void CancelEvent(EventId id);  // unknown or already run: nothing happens

// Earliest scheduled event time; false when nothing is scheduled.
bool NextEventTime(MachineTicks& when);

// Core: start from time 0 in `mode`; real time may run up to `lead_ms` ahead
// of the host clock. Drops every event and idle hook.
void StartClock(ClockMode mode, uint32_t lead_ms);
void StopClock();

// Real time, at interrupt windows: brings machine time up to the host clock
// as long as every interrupt falling due can be delivered at once.
void CatchUpWithHost();

// The clock's one slot outside its list: a plain-function event scheduled
// while the slot is free takes it. The timer's channel 0, due at every
// output sample, so comes and goes without list work or a call.
namespace clock_detail {
struct CallSlot {
  EventId id;  // 0: free
  MachineTicks when;
  void (*call)();
};
extern CallSlot slot;
extern EventId next_id;
EventId ScheduleInList(MachineTicks when, void (*call)());
}  // namespace clock_detail

inline EventId ScheduleCall(MachineTicks when, void (*call)()) {
  using clock_detail::slot;
  if (slot.id != 0) return clock_detail::ScheduleInList(when, call);
  slot = {clock_detail::next_id++, when, call};
  return slot.id;
}

}  // namespace platform
