// Host input: the mouse state, shots, and which source feeds the keyboard
// (an input script, the terminal, or neither when a window does).
#include "platform/host/host_input.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/address_space.h"
#include "platform/devices/mouse_driver.h"
#include "platform/host/internal/display.h"
#include "platform/host/internal/terminal_input.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/input_script.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/machine_parts.h"
#include "platform/machine_time.h"
#include "platform/program.h"
#include "platform/settings.h"

namespace platform {
namespace {

// Machine time a key-polling loop gets after the script is used up, to act
// on the last commands (mouse events queued by the driver, a last key).
constexpr uint64_t kPollGraceMs = 250;

HostMouseState mouse;
std::function<void(const HostMouseState&)> mouse_listener;
std::function<void(const std::string&)> shot_handler;
std::unique_ptr<InputScript> script;
int script_hook = -1;

bool KeyWaiting() {
  uint16_t word = 0;
  return BiosKeyboardPeek(word);
}

// Without a script, a terminal or a window nobody can type; the run ends at
// the first wait for input as if an empty script had been given.
bool nobody_can_type = false;

[[noreturn]] void EndOfScript() {
  std::fflush(stdout);
  if (nobody_can_type) {
    std::fprintf(stderr, "no input: no window, no terminal and no VZ_INPUT script\n");
  } else {
    // The machine time tells a test how much sound and how many frames the
    // run must have made.
    const MachineTicks now = Now();
    std::fprintf(stderr, "input script ended\nmachine time %llu.%06llu s\n",
                 static_cast<unsigned long long>(now / PitClockHz),
                 static_cast<unsigned long long>(now % PitClockHz * 1000000 / PitClockHz));
  }
  std::fflush(stderr);
  Exit(124);
}

[[noreturn]] void ScriptError(const std::string& file, int line, const std::string& message) {
  if (line > 0) {
    std::fprintf(stderr, "input script %s, line %d: %s\n", file.c_str(), line, message.c_str());
  } else {
    std::fprintf(stderr, "input script %s: %s\n", file.c_str(), message.c_str());
  }
  Exit(2);
}

std::vector<ScriptCommand> LoadScript(const std::string& file) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error))
    ScriptError(file, 0, "cannot be read: is a directory");
  std::ifstream in(file, std::ios::binary);
  if (!in) ScriptError(file, 0, "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  ScriptParse parse = ParseInputScript(text.str());
  if (parse.error_line > 0) ScriptError(file, parse.error_line, parse.error);
  return std::move(parse.commands);
}

void RunScript(const std::vector<ScriptCommand>& commands) {
  script = std::make_unique<InputScript>(commands, Now());
  script_hook = AddIdleHook([] {
    if (script) script->Step(Now());
  });
}

}  // namespace

const HostMouseState& HostMouse() { return mouse; }

void HostMouseMove(int x, int y) {
  mouse.x = x;
  mouse.y = y;
  MouseInput(mouse.x, mouse.y, mouse.left, mouse.right);
  if (mouse_listener) mouse_listener(mouse);
}

void HostMouseButton(bool right_button, bool down) {
  (right_button ? mouse.right : mouse.left) = down;
  MouseInput(mouse.x, mouse.y, mouse.left, mouse.right);
  if (mouse_listener) mouse_listener(mouse);
}

void SetHostMouseListener(std::function<void(const HostMouseState&)> listener) {
  mouse_listener = std::move(listener);
}

void SetShotHandler(std::function<void(const std::string& file_name)> handler) {
  shot_handler = std::move(handler);
}

void RequestShot(const std::string& file_name) {
  if (shot_handler) {
    shot_handler(file_name);
  } else {
    std::fprintf(stderr, "shot %s: no display to take it from\n", file_name.c_str());
  }
}

bool InputScriptExhausted() { return script && script->Exhausted(); }

void NoteWaitingForInput() {
  if (InputScriptExhausted() && !KeyWaiting()) EndOfScript();
}

void NoteKeyPollEmpty() {
  if (InputScriptExhausted() && !KeyWaiting() &&
      Now() >= script->ExhaustedAt() + MillisecondsToTicks(kPollGraceMs)) {
    EndOfScript();
  }
}

void StartInputScript() {
  StopInputScript();
  const MachineSettings& settings = Settings();
  if (!settings.input_script.empty()) {
    RunScript(LoadScript(settings.input_script));
  } else if (isatty(STDIN_FILENO) == 1 && CurrentClockMode() == ClockMode::RealTime) {
    StartTerminalInput();
  } else if (settings.headless || !HostWindowOpen()) {
    RunScript({});  // nobody can type: the first wait for input ends the run
    nobody_can_type = !settings.headless;
  }
}

void StopInputScript() {
  nobody_can_type = false;
  if (script_hook >= 0) RemoveIdleHook(script_hook);
  script_hook = -1;
  script.reset();
  StopTerminalInput();
  ResetConsoleKeys();
  mouse = HostMouseState{};
}

}  // namespace platform
