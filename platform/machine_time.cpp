// Waiting: Idle, WaitUntil and the idle hooks, in both clock modes.
#include <algorithm>
#include <memory>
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

// Each step calls every hook, so a run of hooks is a plain walk over stable
// objects: a hook removed meanwhile is only marked (id 0) and swept once no
// run is under way, and a hook added meanwhile waits for the next step.
struct IdleHook {
  int id;
  std::function<void()> hook;
};
std::vector<std::unique_ptr<IdleHook>> idle_hooks;
int next_hook_id = 1;
int hook_runs = 0;  // RunIdleHooks calls under way (a hook may wait itself)
bool hooks_removed = false;

void SweepIdleHooks() {
  if (!hooks_removed) return;
  std::erase_if(idle_hooks, [](const auto& h) { return h->id == 0; });
  hooks_removed = false;
}

// Virtual: one step, one quantum on, capped at `limit`; for Idle also at the
// next event, so a foreground polling what a handler sets sees it at once.
// WaitUntil's foreground looks at nothing before its deadline: its steps run
// every event of the quantum, and only the idle hooks, which work in
// milliseconds, see fewer steps.
void VirtualStep(MachineTicks limit, bool stop_at_event) {
  MachineTicks target = std::min(limit, Now() + VirtualQuantum);
  MachineTicks next_event;
  if (stop_at_event && NextEventTime(next_event) && next_event > Now()) {
    target = std::min(target, next_event);
  }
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

void Step(MachineTicks limit, bool stop_at_event) {
  if (CurrentClockMode() == ClockMode::Virtual) {
    VirtualStep(limit, stop_at_event);
  } else {
    RealTimeStep(limit);
  }
  RunIdleHooks();
  EndOnStopSignal();
}

}  // namespace

int AddIdleHook(std::function<void()> hook) {
  idle_hooks.push_back(std::make_unique<IdleHook>(IdleHook{next_hook_id, std::move(hook)}));
  return next_hook_id++;
}

void RemoveIdleHook(int id) {
  for (auto& h : idle_hooks) {
    if (h->id == id) {
      h->id = 0;
      hooks_removed = true;
    }
  }
  if (hook_runs == 0) SweepIdleHooks();
}

void ResetIdleHooks() {
  for (auto& h : idle_hooks) h->id = 0;
  hooks_removed = true;
  if (hook_runs == 0) SweepIdleHooks();
}

void RunIdleHooks() {
  // A hook may add or remove hooks: run those present when the step began
  // and still present when their turn comes.
  const size_t count = idle_hooks.size();
  ++hook_runs;
  struct Done {
    ~Done() {
      if (--hook_runs == 0) SweepIdleHooks();
    }
  } done;  // also when a hook leaves by an exception (Exit)
  for (size_t i = 0; i < count; ++i) {
    IdleHook& h = *idle_hooks[i];
    if (h.id != 0) h.hook();
  }
}

void Idle() { Step(~MachineTicks{0}, /*stop_at_event=*/true); }

void WaitUntil(MachineTicks deadline) {
  if (deadline <= Now()) {
    InterruptWindow();
    return;
  }
  while (Now() < deadline) Step(deadline, /*stop_at_event=*/false);
}

}  // namespace platform
