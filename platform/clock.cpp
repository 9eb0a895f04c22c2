// Machine time, the event queue and the mapping onto the host clock.
#include "platform/internal/clock.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/internal/clock_internal.h"
#include "platform/internal/core_parts.h"

namespace platform {

MachineTicks clock_detail::now = 0;

namespace {

// A device's own timer (the PIT's channel 0 fires at every output sample) is
// a plain function: it runs without a std::function in between.
struct Event {
  EventId id;
  MachineTicks when;
  void (*call)();                                 // or, when null:
  std::unique_ptr<std::function<void()>> action;  // (the entry stays 32 bytes)
};

struct ClockState {
  ClockMode mode = ClockMode::Virtual;
  std::vector<Event> events;  // few at a time, in no order: a linear scan beats a heap
  // A plain-function event scheduled while this is free takes it (id 0:
  // free): the timer's channel 0, due at every output sample, comes and
  // goes without list work.
  Event slot{};
  EventId next_id = 1;
  // Real time: machine time `now` corresponds to host time host_base +
  // (now + skipped) / PitClockHz.
  std::chrono::steady_clock::time_point host_base;
  MachineTicks skipped = 0;
  MachineTicks lead = 0;
};

ClockState clock_state;

// The event due first (time, then id) at or before `limit`; null when none.
Event* EarliestDue(MachineTicks limit) {
  Event* best = nullptr;
  if (clock_state.slot.id != 0 && clock_state.slot.when <= limit) best = &clock_state.slot;
  for (Event& e : clock_state.events) {
    if (e.when > limit) continue;
    if (!best || e.when < best->when || (e.when == best->when && e.id < best->id)) best = &e;
  }
  return best;
}

}  // namespace

ClockMode CurrentClockMode() { return clock_state.mode; }

EventId ScheduleAt(MachineTicks when, std::function<void()> action) {
  const EventId id = clock_state.next_id++;
  clock_state.events.push_back(
      {id, when, nullptr, std::make_unique<std::function<void()>>(std::move(action))});
  return id;
}

namespace {

// The list's part of ScheduleCall, out of line: the slot is nearly always
// free, and the common path then needs no stack frame.
[[gnu::noinline]] void ScheduleInList(EventId id, MachineTicks when, void (*call)()) {
  clock_state.events.push_back({id, when, call, nullptr});
}

}  // namespace

EventId ScheduleCall(MachineTicks when, void (*call)()) {
  const EventId id = clock_state.next_id++;
  if (clock_state.slot.id == 0) {
    // The slot's action is always empty: no move-assignment of it.
    clock_state.slot.id = id;
    clock_state.slot.when = when;
    clock_state.slot.call = call;
  } else {
    ScheduleInList(id, when, call);
  }
  return id;
}

namespace {

// The order of the list carries nothing (ties go by id): the last entry
// takes the place of the one removed.
void RemoveEvent(Event* event) {
  if (event == &clock_state.slot) {
    clock_state.slot.id = 0;
    return;
  }
  auto& events = clock_state.events;
  if (event != &events.back()) *event = std::move(events.back());
  events.pop_back();
}

}  // namespace

void CancelEvent(EventId id) {
  if (id == 0) return;
  if (clock_state.slot.id == id) {
    RemoveEvent(&clock_state.slot);
    return;
  }
  for (Event& e : clock_state.events) {
    if (e.id == id) {
      RemoveEvent(&e);
      return;
    }
  }
}

bool NextEventTime(MachineTicks& when) {
  const Event* first = EarliestDue(~MachineTicks{0});
  if (!first) return false;
  when = first->when;
  return true;
}

void StartClock(ClockMode mode, uint32_t lead_ms) {
  clock_state = ClockState{};
  clock_detail::now = 0;
  clock_state.mode = mode;
  clock_state.lead = MillisecondsToTicks(lead_ms);
  clock_state.host_base = std::chrono::steady_clock::now();
  ResetIdleHooks();
}

void StopClock() {
  clock_state.events.clear();
  clock_state.slot.id = 0;
  ResetIdleHooks();
}

bool AdvanceTo(MachineTicks target, bool stop_when_blocked) {
  for (;;) {
    if (stop_when_blocked && InterruptRequestWaiting()) return false;
    Event* const due = EarliestDue(target);
    if (!due) break;
    clock_detail::now = std::max(clock_detail::now, due->when);
    if (void (*call)() = due->call) {
      RemoveEvent(due);
      call();
    } else {
      const std::unique_ptr<std::function<void()>> action = std::move(due->action);
      RemoveEvent(due);
      (*action)();
    }
    DeliverInterrupts();
  }
  clock_detail::now = std::max(clock_detail::now, target);
  return true;
}

MachineTicks HostNow() {
  using namespace std::chrono;
  const auto elapsed = steady_clock::now() - clock_state.host_base;
  const auto ns = duration_cast<nanoseconds>(elapsed).count();
  // Split into seconds and the rest so that the product cannot overflow.
  const uint64_t seconds = static_cast<uint64_t>(ns / 1'000'000'000);
  const uint64_t rest_ns = static_cast<uint64_t>(ns % 1'000'000'000);
  const MachineTicks raw = seconds * PitClockHz + rest_ns * PitClockHz / 1'000'000'000;
  MachineTicks host = raw > clock_state.skipped ? raw - clock_state.skipped : 0;
  if (host > clock_detail::now + MaxHostLag) {
    clock_state.skipped += host - (clock_detail::now + MaxHostLag);
    host = clock_detail::now + MaxHostLag;
  }
  return host;
}

MachineTicks RunAheadLimit() { return HostNow() + clock_state.lead; }

void SleepForTicks(MachineTicks ticks) {
  std::this_thread::sleep_for(std::chrono::nanoseconds(ticks * 1'000'000'000 / PitClockHz));
}

void CatchUpWithHost() {
  DeliverInterrupts();
  const MachineTicks host = HostNow();
  if (host > clock_detail::now) AdvanceTo(host, /*stop_when_blocked=*/true);
}

}  // namespace platform
