// Internal to platform/: the signals that ask a running program to stop
// (SIGINT, SIGTERM, SIGHUP).
//
// While RunProgram runs a program, the first such signal ends it at its next
// idle step through Exit(128 + signal): the exit handlers stop the music,
// restore the machine and remove the swap files. Then RunProgram raises the
// signal again with its default action, so the parent sees the process
// ended by it (a shell reports 128 + signal) and a script that runs it
// stops on Ctrl+C as it should. A second signal, for a program that does
// not reach an idle step or hangs while shutting down, ends the process at
// once (the terminal's mode is put back first).
#pragma once

namespace platform {

void InstallStopSignals();
void RemoveStopSignals();

// At every idle step: ends the program when a stop signal came.
void EndOnStopSignal();

// The stop signal that ended the program, or 0.
int StopSignalTaken();

// True while a stop signal has come and not yet ended the program.
bool StopSignalPending();

// Async-signal-safe: puts the terminal's saved mode back (terminal input).
void RestoreTerminalOnSignal();

}  // namespace platform
