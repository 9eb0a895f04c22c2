// Waiting: Idle, WaitUntil and the idle hooks, in both clock modes.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/cpu.h"
#include "platform/internal/clock.h"
#include "platform/internal/clock_internal.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/stop_signals.h"

namespace platform {
namespace {

// One idle step of the virtual clock lets at most this much time pass.
constexpr MachineTicks VirtualQuantum = PitClockHz / 1000;
// Real time: once machine time is this close to its run-ahead limit the
// clock sleeps instead of spinning, and then runs the next burst. Keeps an
// idle program at a few hundred wake-ups a second.
constexpr MachineTicks Burst = PitClockHz / 200;
// Longest single sleep, so the idle hooks (event pump) keep running.
constexpr MachineTicks MaxSleep = PitClockHz / 100;

struct IdleHook {
  int id;
  std::function<void()> hook;
};
std::vector<IdleHook> idle_hooks;
int next_hook_id = 1;

// Virtual: one step, to the next event or one quantum on, capped at `limit`.
void VirtualStep(MachineTicks limit) {
  MachineTicks target = std::min(limit, Now() + VirtualQuantum);
  MachineTicks next_event;
  if (NextEventTime(next_event) && next_event > Now()) target = std::min(target, next_event);
  AdvanceTo(target, /*stop_when_blocked=*/false);
}

// Real time: run up to the run-ahead limit (capped at `limit`); when already
// there, sleep until one burst fits.
void RealTimeStep(MachineTicks limit) {
  MachineTicks ahead = RunAheadLimit();
  if (Now() + Burst > ahead) {
    SleepForTicks(std::min(Now() + Burst - ahead, MaxSleep));
    ahead = RunAheadLimit();
  }
  if (ahead > Now()) AdvanceTo(std::min(limit, ahead), /*stop_when_blocked=*/false);
}

void Step(MachineTicks limit) {
  if (CurrentClockMode() == ClockMode::Virtual) {
    VirtualStep(limit);
  } else {
    RealTimeStep(limit);
  }
  RunIdleHooks();
  EndOnStopSignal();
}

}  // namespace

int AddIdleHook(std::function<void()> hook) {
  idle_hooks.push_back({next_hook_id, std::move(hook)});
  return next_hook_id++;
}

void RemoveIdleHook(int id) {
  std::erase_if(idle_hooks, [id](const IdleHook& h) { return h.id == id; });
}

void ResetIdleHooks() { idle_hooks.clear(); }

void RunIdleHooks() {
  // A hook may add or remove hooks: run those present when the step began
  // and still present when their turn comes.
  std::vector<int> ids;
  ids.reserve(idle_hooks.size());
  for (const IdleHook& h : idle_hooks) ids.push_back(h.id);
  for (int id : ids) {
    auto it = std::find_if(idle_hooks.begin(), idle_hooks.end(),
                           [id](const IdleHook& h) { return h.id == id; });
    if (it == idle_hooks.end()) continue;
    std::function<void()> hook = it->hook;  // the vector may change under the call
    hook();
  }
}

void Idle() { Step(~MachineTicks{0}); }

void WaitUntil(MachineTicks deadline) {
  if (deadline <= Now()) {
    InterruptWindow();
    return;
  }
  while (Now() < deadline) Step(deadline);
}

}  // namespace platform
