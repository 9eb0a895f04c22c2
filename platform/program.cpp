// Program lifecycle: parameters, Exit, exit handlers and the top-level run.
#include "platform/program.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "platform/internal/machine_parts.h"
#include "platform/internal/stop_signals.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace platform {
namespace {

std::vector<std::string> arguments;
std::vector<std::function<void()>> exit_handlers;
int exit_code = 0;

}  // namespace

void Exit(int code) {
  exit_code = code;
  throw ProgramExit{code};
}

void AddExitHandler(std::function<void()> handler) { exit_handlers.push_back(std::move(handler)); }

// Most recent first, each taken off the list before it runs, so each runs
// once even when one of them ends the program again: an Exit inside a
// handler sets the exit code (the last such code wins) and the remaining
// handlers still run, as the run-time library's exit chain does.
void RunExitHandlers() {
  while (!exit_handlers.empty()) {
    std::function<void()> handler = std::move(exit_handlers.back());
    exit_handlers.pop_back();
    try {
      handler();
    } catch (const ProgramExit& e) {
      exit_code = e.code;
    }
  }
}

int ParamCount() { return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1; }

std::string ParamStr(int index) {
  if (index < 0 || index >= static_cast<int>(arguments.size())) return {};
  return arguments[index];
}

int RunProgram(int argc, char** argv, const std::function<void()>& body) {
  arguments.assign(argv, argv + argc);
  exit_code = 0;
  // Before the machine starts, so that no backend takes these signals over.
  InstallStopSignals();
  ConfigureMachine(SettingsFromEnvironment());
  try {
    StartMachine();
    body();
  } catch (const ProgramExit& e) {
    exit_code = e.code;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: out of host memory\n", argc > 0 ? argv[0] : "program");
    exit_code = 1;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: internal error: %s\n", argc > 0 ? argv[0] : "program", e.what());
    exit_code = 1;
  }
  RunExitHandlers();
  StopMachine();
  RemoveStopSignals();
  if (const int signal_number = StopSignalTaken(); signal_number != 0) {
    std::fflush(stdout);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
  }
  // Output that never arrived (a full disk, a closed pipe) is a failure even
  // when the program itself ended well.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", argc > 0 ? argv[0] : "program",
                 std::strerror(errno));
    if (exit_code == 0) exit_code = 1;
  }
  return exit_code;
}

}  // namespace platform
