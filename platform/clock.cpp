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
namespace {

// A device's own timer (the PIT's channel 0 fires at every output sample) is
// a plain function: it runs without a std::function in between.
struct Event {
  EventId id;
  MachineTicks when;
  void (*call)();                                // or, when null:
  std::unique_ptr<std::function<void()>> action;  // (the entry stays 32 bytes)
};

struct ClockState {
  ClockMode mode = ClockMode::Virtual;
  MachineTicks now = 0;
  std::vector<Event> events;  // few at a time, in no order: a linear scan beats a heap
  EventId next_id = 1;
  // Real time: machine time `now` corresponds to host time host_base +
  // (now + skipped) / PitClockHz.
  std::chrono::steady_clock::time_point host_base;
  MachineTicks skipped = 0;
  MachineTicks lead = 0;
};

ClockState clock_state;

// Further behind the host than this, machine time gives up catching up and
// the difference is skipped: a stalled host (debugger, suspend) must not
// leave a burst of seconds of interrupts behind.
constexpr MachineTicks MaxLag = PitClockHz / 10;

size_t EarliestDue(MachineTicks limit) {
  const size_t count = clock_state.events.size();
  const Event* events = clock_state.events.data();
  size_t best = count;
  for (size_t i = 0; i < count; ++i) {
    const Event& e = events[i];
    if (e.when > limit) continue;
    if (best == count || e.when < events[best].when ||
        (e.when == events[best].when && e.id < events[best].id)) {
      best = i;
    }
  }
  return best;
}

}  // namespace

MachineTicks Now() { return clock_state.now; }
ClockMode CurrentClockMode() { return clock_state.mode; }

EventId ScheduleAt(MachineTicks when, std::function<void()> action) {
  const EventId id = clock_state.next_id++;
  clock_state.events.push_back(
      {id, when, nullptr, std::make_unique<std::function<void()>>(std::move(action))});
  return id;
}

EventId ScheduleCall(MachineTicks when, void (*call)()) {
  const EventId id = clock_state.next_id++;
  clock_state.events.push_back({id, when, call, nullptr});
  return id;
}

namespace {

// The order of the list carries nothing (ties go by id): the last event
// takes the place of the one removed.
void RemoveEventAt(size_t index) {
  auto& events = clock_state.events;
  if (index + 1 != events.size()) events[index] = std::move(events.back());
  events.pop_back();
}

}  // namespace

void CancelEvent(EventId id) {
  auto& events = clock_state.events;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].id == id) {
      RemoveEventAt(i);
      return;
    }
  }
}

bool NextEventTime(MachineTicks& when) {
  if (clock_state.events.empty()) return false;
  when = clock_state.events[EarliestDue(~MachineTicks{0})].when;
  return true;
}

void StartClock(ClockMode mode, uint32_t lead_ms) {
  clock_state = ClockState{};
  clock_state.mode = mode;
  clock_state.lead = MillisecondsToTicks(lead_ms);
  clock_state.host_base = std::chrono::steady_clock::now();
  ResetIdleHooks();
}

void StopClock() {
  clock_state.events.clear();
  ResetIdleHooks();
}

bool AdvanceTo(MachineTicks target, bool stop_when_blocked) {
  for (;;) {
    if (stop_when_blocked && InterruptRequestWaiting()) return false;
    const size_t index = EarliestDue(target);
    if (index == clock_state.events.size()) break;
    Event& due = clock_state.events[index];
    clock_state.now = std::max(clock_state.now, due.when);
    if (void (*call)() = due.call) {
      RemoveEventAt(index);
      call();
    } else {
      const std::unique_ptr<std::function<void()>> action = std::move(due.action);
      RemoveEventAt(index);
      (*action)();
    }
    DeliverInterrupts();
  }
  clock_state.now = std::max(clock_state.now, target);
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
  if (host > clock_state.now + MaxLag) {
    clock_state.skipped += host - (clock_state.now + MaxLag);
    host = clock_state.now + MaxLag;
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
  if (host > clock_state.now) AdvanceTo(host, /*stop_when_blocked=*/true);
}

}  // namespace platform
