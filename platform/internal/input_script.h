// Internal to platform/: the input script (VZ_INPUT) and its runner.
//
// One command per line; a word starting with '#' starts a comment (except
// the character '#' itself after "key"):
//   wait MS | key NAME | mouse X Y | press [left|right] | release [left|right]
//   click X Y | dblclick X Y | shot NAME.png
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internal/key_names.h"
#include "platform/machine_time.h"

namespace platform {

enum class ScriptOp : uint8_t { Wait, Key, Mouse, Press, Release, Click, DoubleClick, Shot };

struct ScriptCommand {
  ScriptOp op = ScriptOp::Wait;
  int line = 0;
  uint32_t ms = 0;        // Wait
  KeyCode key;            // Key
  int x = 0, y = 0;       // Mouse, Click, DoubleClick
  bool right = false;     // Press, Release
  std::string file_name;  // Shot: a plain file name ending in ".png"
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  int error_line = 0;  // 0 when the whole text parsed
  std::string error;
};

ScriptParse ParseInputScript(std::string_view text);

// Applies the commands as machine time passes. Step runs at every idle step:
// it applies every command that is due, up to the next `wait`; a wait lets
// that much machine time pass from the moment it is reached. Each change of
// the mouse takes an idle step of its own, so the driver sees every state
// (a click is a move, a press and a release); keys wait while the BIOS
// buffer is full instead of being dropped.
class InputScript {
 public:
  // `start`: the machine time the script starts at.
  InputScript(const std::vector<ScriptCommand>& commands, MachineTicks start);

  void Step(MachineTicks now);
  // True once every command has been applied and an idle step found nothing
  // more to do (the last wait has run out).
  bool Exhausted() const { return exhausted_; }
  MachineTicks ExhaustedAt() const { return exhausted_at_; }

 private:
  // The script as single changes: a click is a move, a press and a release.
  enum class ActionKind : uint8_t { Wait, Key, Move, Button, Shot };
  struct Action {
    ActionKind kind = ActionKind::Wait;
    uint32_t ms = 0;
    KeyCode key;
    int x = 0, y = 0;
    bool right = false, down = false;
    std::string file_name;
  };
  Action& Add(ActionKind kind);

  std::vector<Action> actions_;
  size_t next_ = 0;
  MachineTicks due_ = 0;
  bool exhausted_ = false;
  MachineTicks exhausted_at_ = 0;
};

}  // namespace platform
