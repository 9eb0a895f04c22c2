// Program lifecycle on the machine: parameters, exit and exit handlers.
#pragma once
#include <functional>
#include <string>

namespace platform {

// Thrown by Exit and caught by RunProgram; never caught by system code.
struct ProgramExit {
  int code;
};

// Ends the program (DOS function 4Ch): exit handlers run, then the machine
// shuts down and the process exits with `code`.
[[noreturn]] void Exit(int code);

// Exit handlers run once, most recently added first, on every exit path
// (normal end, Exit, I/O check, fatal errors). A handler that calls Exit
// sets the exit code (the last one wins); the remaining handlers still run.
void AddExitHandler(std::function<void()> handler);
void RunExitHandlers();

// The program's own command line (ParamCount/ParamStr of the run-time library).
int ParamCount();
std::string ParamStr(int index);  // 1-based; 0 is the program name

// Starts the machine from the VZ_* settings, runs `body`, and returns its exit
// status: the code given to Exit, or 0 when body returns. SIGINT, SIGTERM and
// SIGHUP end the body at its next wait for the machine (or ExitOnStopSignal);
// after the exit handlers have run, the process ends by that signal.
int RunProgram(int argc, char** argv, const std::function<void()>& body);

// For work that runs without waiting on the machine (an offline render):
// ends the program here when a stop signal has come.
void ExitOnStopSignal();

}  // namespace platform
