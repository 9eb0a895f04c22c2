/*
 * Turns the text of an input script into timed host input. ParseInputScript checks the whole text
 * first and yields one command per line that has words; the InputScript constructor flattens those
 * into small actions, and Step, called from an idle hook, plays them against machine time. Keys,
 * mouse changes and shots leave through the same host input functions that other sources use. Once
 * the list is played and the last wait is over, the script counts as exhausted, which lets the
 * waiting code end the run.
 */
#include "platform/internal/input_script.h"

#include <charconv>
#include <cstdio>

#include "platform/host/host_input.h"
#include "platform/internal/keyboard.h"

namespace platform {
namespace {

constexpr int kMaxCoordinate = 32767;

// Splits at blanks and stops at a word that starts with '#', which begins a comment. The one
// exception is the argument of key: "key # # note" gives the two words "key" and "#". The views
// point into the caller's text, which must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) {
      const std::string_view word = line.substr(i, j - i);
      const bool key_argument = words.size() == 1 && words[0] == "key" && word == "#";
      if (word[0] == '#' && !key_argument) break;
      words.push_back(word);
    }
    i = j;
  }
  return words;
}

bool Number(std::string_view word, uint64_t max, uint64_t& value) {
  if (word.empty()) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be digits: "12x" stops before its end and "-1" does not parse, since the
  // type is unsigned. A value too large for 64 bits comes back as an error.
  return error == std::errc() && end == word.data() + word.size() && value <= max;
}

bool EndsWithPng(std::string_view name) {
  // A bare ".png" has no name before the extension and is refused.
  if (name.size() <= 4) return false;
  std::string ext(name.substr(name.size() - 4));
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".png";
}

// Parses one line's words into `command`; returns an error text or "".
std::string ParseWords(const std::vector<std::string_view>& words, ScriptCommand& command) {
  const std::string_view op = words[0];
  const size_t args = words.size() - 1;
  // Shared by mouse, click and dblclick; the command is changed only after both numbers have
  // passed.
  auto point = [&](const char* what) -> std::string {
    uint64_t x = 0, y = 0;
    if (args != 2 || !Number(words[1], kMaxCoordinate, x) || !Number(words[2], kMaxCoordinate, y)) {
      return std::string(what) + " needs X and Y (pixels 0.." + std::to_string(kMaxCoordinate) +
             ")";
    }
    command.x = static_cast<int>(x);
    command.y = static_cast<int>(y);
    return {};
  };
  auto button = [&](const char* what) -> std::string {
    // With no argument command.right keeps its default, the same result as naming left.
    if (args == 0 || (args == 1 && words[1] == "left")) return {};
    if (args == 1 && words[1] == "right") {
      command.right = true;
      return {};
    }
    return std::string(what) + " takes left or right";
  };
  if (op == "wait") {
    command.op = ScriptOp::Wait;
    uint64_t ms = 0;
    // The limit makes the cast to 32 bits below lossless.
    if (args != 1 || !Number(words[1], UINT32_MAX, ms))
      return "wait needs a number of milliseconds";
    command.ms = static_cast<uint32_t>(ms);
    return {};
  }
  if (op == "key") {
    command.op = ScriptOp::Key;
    if (args != 1) return "key needs one key name";
    if (!KeyFromName(words[1], command.key)) return "unknown key '" + std::string(words[1]) + "'";
    return {};
  }
  if (op == "mouse") {
    command.op = ScriptOp::Mouse;
    return point("mouse");
  }
  if (op == "click") {
    command.op = ScriptOp::Click;
    return point("click");
  }
  if (op == "dblclick") {
    command.op = ScriptOp::DoubleClick;
    return point("dblclick");
  }
  if (op == "press") {
    command.op = ScriptOp::Press;
    return button("press");
  }
  if (op == "release") {
    command.op = ScriptOp::Release;
    return button("release");
  }
  if (op == "shot") {
    command.op = ScriptOp::Shot;
    // A plain file name: the shot must land inside VZ_SHOTS.
    if (args != 1 || !EndsWithPng(words[1]) || words[1][0] == '.' ||
        words[1].find_first_of("/\\") != std::string_view::npos) {
      return "shot needs a file name ending in .png, without a directory";
    }
    command.file_name = std::string(words[1]);
    return {};
  }
  return "unknown command '" + std::string(op) + "'";
}

}  // namespace

// All or nothing: the first bad line drops the commands gathered so far, so a script never runs in
// part. Lines count from 1 and include blank and comment lines, so that error_line matches an
// editor.
ScriptParse ParseInputScript(std::string_view text) {
  ScriptParse parse;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack a newline; the rest is then emptied to end the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    ScriptCommand command;
    command.line = line_number;
    const std::string error = ParseWords(words, command);
    if (!error.empty()) {
      parse.commands.clear();
      parse.error_line = line_number;
      parse.error = error;
      return parse;
    }
    parse.commands.push_back(std::move(command));
  }
  return parse;
}

InputScript::Action& InputScript::Add(ActionKind kind) {
  actions_.emplace_back();
  actions_.back().kind = kind;
  return actions_.back();
}

// The first action is due at once, at start. An empty list is exhausted from the beginning, which
// StartInputScript relies on to end a run nobody can type into.
InputScript::InputScript(const std::vector<ScriptCommand>& commands, MachineTicks start)
    : due_(start), exhausted_at_(start) {
  auto move = [this](int x, int y) {
    Action& a = Add(ActionKind::Move);
    a.x = x;
    a.y = y;
  };
  auto button = [this](bool right, bool down) {
    Action& a = Add(ActionKind::Button);
    a.right = right;
    a.down = down;
  };
  for (const ScriptCommand& c : commands) {
    switch (c.op) {
      case ScriptOp::Wait:
        Add(ActionKind::Wait).ms = c.ms;
        break;
      case ScriptOp::Key:
        Add(ActionKind::Key).key = c.key;
        break;
      case ScriptOp::Mouse:
        move(c.x, c.y);
        break;
      case ScriptOp::Press:
        button(c.right, true);
        break;
      case ScriptOp::Release:
        button(c.right, false);
        break;
      case ScriptOp::Click:
      case ScriptOp::DoubleClick:
        // Both clicks of a double click fall in the same few idle steps,
        // well inside the double-click time.
        move(c.x, c.y);
        // "dblclick 10 20" becomes five actions: the move, then down, up, down, up. Step spends
        // one call on each.
        for (int i = c.op == ScriptOp::Click ? 1 : 2; i > 0; --i) {
          button(false, true);
          button(false, false);
        }
        break;
      case ScriptOp::Shot:
        Add(ActionKind::Shot).file_name = c.file_name;
        break;
    }
  }
  exhausted_ = actions_.empty();
}

// Runs actions until one has to wait. Keys and shots go on within the same call, while a move or
// button change ends it, so each mouse change gets an idle step of its own.
void InputScript::Step(MachineTicks now) {
  while (next_ < actions_.size()) {
    if (now < due_) return;
    const Action& s = actions_[next_];
    switch (s.kind) {
      case ActionKind::Wait:
        // Counted from the step that reaches the wait, not from the previous due time, so a late
        // step delays everything after it: reached at 1000 ms, "wait 500" ends at 1500.
        due_ = now + MillisecondsToTicks(s.ms);
        ++next_;
        break;
      case ActionKind::Key:
        // next_ is left alone, so the same key is tried again at the next step and none is lost.
        if (BiosKeyBufferFull()) return;  // typed ahead: the program reads on
        HostKey(s.key.ascii, s.key.scan);
        ++next_;
        break;
      case ActionKind::Move:
        // Advanced before the call, so that a Step entered from inside it would not repeat this
        // action.
        ++next_;
        HostMouseMove(s.x, s.y);
        return;
      case ActionKind::Button:
        ++next_;
        HostMouseButton(s.right, s.down);
        return;
      case ActionKind::Shot:
        ++next_;
        RequestShot(s.file_name);
        break;
    }
  }
  // A trailing wait leaves due_ ahead of now, so exhaustion comes only in a later step. The time
  // is recorded once, because NoteKeyPollEmpty measures its grace period from it.
  if (!exhausted_ && now >= due_) {
    exhausted_ = true;
    exhausted_at_ = now;
  }
}

}  // namespace platform
