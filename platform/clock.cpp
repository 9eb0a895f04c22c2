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
clock_detail::CallSlot clock_detail::slot{};
EventId clock_detail::next_id = 1;

namespace {

using clock_detail::slot;

// A listed event: a plain function, or an action of ScheduleAt. Beside
// them the slot (internal/clock.h) holds at most one plain function more.
struct Event {
  EventId id;
  MachineTicks when;
  void (*call)();                                 // or, when null:
  std::unique_ptr<std::function<void()>> action;  // (the entry stays 32 bytes)
};

struct ClockState {
  ClockMode mode = ClockMode::Virtual;
  std::vector<Event> events;  // few at a time, in no order: a linear scan beats a heap
  // Real time: machine time `now` corresponds to host time host_base +
  // (now + skipped) / PitClockHz.
  std::chrono::steady_clock::time_point host_base;
  MachineTicks skipped = 0;
  MachineTicks lead = 0;
};

ClockState clock_state;

// The listed event due first (time, then id) at or before `limit`; null
// when none.
Event* EarliestListed(MachineTicks limit) {
  Event* best = nullptr;
  for (Event& e : clock_state.events) {
    if (e.when > limit) continue;
    if (!best || e.when < best->when || (e.when == best->when && e.id < best->id)) best = &e;
  }
  return best;
}

// The slot's event (in use, due at or before `limit`) runs before `listed`
// (may be null).
bool SlotFirst(MachineTicks limit, const Event* listed) {
  if (slot.id == 0 || slot.when > limit) return false;
  return !listed || slot.when < listed->when || (slot.when == listed->when && slot.id < listed->id);
}

}  // namespace

ClockMode CurrentClockMode() { return clock_state.mode; }

EventId ScheduleAt(MachineTicks when, std::function<void()> action) {
  const EventId id = clock_detail::next_id++;
  clock_state.events.push_back(
      {id, when, nullptr, std::make_unique<std::function<void()>>(std::move(action))});
  return id;
}

EventId clock_detail::ScheduleInList(MachineTicks when, void (*call)()) {
  const EventId id = next_id++;
  clock_state.events.push_back({id, when, call, nullptr});
  return id;
}

namespace {

// The order of the list carries nothing (ties go by id): the last entry
// takes the place of the one removed.
void RemoveEvent(Event* event) {
  auto& events = clock_state.events;
  if (event != &events.back()) *event = std::move(events.back());
  events.pop_back();
}

}  // namespace

void CancelEvent(EventId id) {
  if (id == 0) return;
  if (slot.id == id) {
    slot.id = 0;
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
  constexpr MachineTicks End = ~MachineTicks{0};
  const Event* listed = EarliestListed(End);
  if (SlotFirst(End, listed)) {
    when = slot.when;
    return true;
  }
  if (!listed) return false;
  when = listed->when;
  return true;
}

void StartClock(ClockMode mode, uint32_t lead_ms) {
  clock_state = ClockState{};
  clock_detail::now = 0;
  slot = {};
  clock_detail::next_id = 1;
  clock_state.mode = mode;
  clock_state.lead = MillisecondsToTicks(lead_ms);
  clock_state.host_base = std::chrono::steady_clock::now();
  ResetIdleHooks();
}

void StopClock() {
  clock_state.events.clear();
  slot.id = 0;
  ResetIdleHooks();
}

bool AdvanceTo(MachineTicks target, bool stop_when_blocked) {
  for (;;) {
    if (stop_when_blocked && InterruptRequestWaiting()) return false;
    // The list is mostly empty: then only the slot can be due.
    Event* const listed = clock_state.events.empty() ? nullptr : EarliestListed(target);
    if (SlotFirst(target, listed)) {
      clock_detail::now = std::max(clock_detail::now, slot.when);
      void (*const call)() = slot.call;
      slot.id = 0;  // free again for the call to take
      call();
    } else if (!listed) {
      break;
    } else {
      clock_detail::now = std::max(clock_detail::now, listed->when);
      if (void (*call)() = listed->call) {
        RemoveEvent(listed);
        call();
      } else {
        const std::unique_ptr<std::function<void()>> action = std::move(listed->action);
        RemoveEvent(listed);
        (*action)();
      }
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
