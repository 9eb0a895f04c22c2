// Internal to platform/: the signals that ask a running program to stop
// (SIGINT, SIGTERM, SIGHUP).
//
// While RunProgram runs a program, the first such signal ends it at its next
// idle step through Exit(128 + signal): the exit handlers stop the music,
// restore the machine and remove the swap files, and the exit status tells
// the parent how the run ended, as a shell reports a killed process. A
// second signal, for a program that does not reach an idle step or hangs
// while shutting down, ends the process at once (the terminal's mode is put
// back first).
#pragma once

namespace platform {

void InstallStopSignals();
void RemoveStopSignals();

// At every idle step: ends the program when a stop signal came.
void EndOnStopSignal();

// Async-signal-safe: puts the terminal's saved mode back (terminal input).
void RestoreTerminalOnSignal();

}  // namespace platform
