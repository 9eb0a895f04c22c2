/*
 * Turns the first stop signal into an orderly exit: the handler only notes it, and the program
 * ends when ordinary code next calls EndOnStopSignal. A second signal ends the process from the
 * handler itself, whatever the program is doing.
 */
#include "platform/internal/stop_signals.h"

#include <signal.h>

#include <iterator>

#include "platform/program.h"

namespace platform {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t pending_signal = 0;
int taken_signal = 0;
// Kept apart from pending_signal, which EndOnStopSignal clears: a second signal during the exit
// handlers still counts as a repeat.
volatile sig_atomic_t signals_seen = 0;
struct sigaction previous_actions[std::size(kStopSignals)];
bool installed = false;

void OnStopSignal(int signal_number) {
  const bool again = signals_seen != 0;
  signals_seen = 1;
  if (again) {
    RestoreTerminalOnSignal();
    signal(signal_number, SIG_DFL);
    // The signal is blocked while its own handler runs, so the default action takes effect on
    // return.
    raise(signal_number);
    return;
  }
  pending_signal = signal_number;
}

}  // namespace

void InstallStopSignals() {
  pending_signal = 0;
  signals_seen = 0;
  taken_signal = 0;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kStopSignals[i], &action, &previous_actions[i]);
  }
  installed = true;
}

void RemoveStopSignals() {
  if (!installed) return;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &previous_actions[i], nullptr);
  }
  installed = false;
}

void EndOnStopSignal() {
  const int signal_number = pending_signal;
  if (signal_number == 0) return;
  pending_signal = 0;  // the exit handlers' own waits go on
  taken_signal = signal_number;
  // The shell's convention for death by signal: SIGINT (2) gives 130, SIGTERM (15) gives 143.
  Exit(128 + signal_number);
}

int StopSignalTaken() { return taken_signal; }

bool StopSignalPending() { return pending_signal != 0; }

void ExitOnStopSignal() { EndOnStopSignal(); }

}  // namespace platform
