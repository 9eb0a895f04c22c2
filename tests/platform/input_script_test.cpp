/*
 * Checks scripted keyboard, mouse and screenshot input in three stages. Script text is first
 * parsed into a command list or one error with its line. Then a runner is stepped by hand with
 * chosen machine times, and its effects are read back from the keyboard buffer, the mouse listener
 * and the shot handler. Last, whole programs run in child processes, where the exit status,
 * standard error and machine time show how a run ends once its script has nothing left. Listener,
 * shot handler and keyboard buffer lie outside the runner, so the fixture installs its hooks and
 * removes them again around each test.
 */
#include "platform/internal/input_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/address_space.h"
#include "platform/dos/console.h"
#include "platform/host/host_input.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/machine_parts.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "tests/support/headless_machine.h"

namespace platform {
namespace {

TEST(InputScriptParse, LinesBecomeCommands) {
  const ScriptParse parse = ParseInputScript(
      "# a session\n"
      "wait 250\n"
      "key Enter   # open the entry\n"
      "key P\n"
      "key >\n"
      "key #\n"
      "key pgdn\n"
      "key F1\n"
      "key F12\n"
      "\n"
      "  mouse 10 20\r\n"
      "press\n"
      "release right\n"
      "click 0 479\n"
      "dblclick 639 0\n"
      "shot menu.png\n");
  ASSERT_EQ(parse.error_line, 0) << parse.error;
  const std::vector<ScriptCommand>& c = parse.commands;
  ASSERT_EQ(c.size(), 14u);
  EXPECT_EQ(c[0].op, ScriptOp::Wait);
  EXPECT_EQ(c[0].ms, 250u);
  EXPECT_EQ(c[0].line, 2);
  struct KeyCase {
    size_t index;
    uint8_t ascii, scan;
  };
  // A lone # after key is the key itself (Shift+3, scan 0x04), while the # after Enter starts a
  // comment. Keys without a character carry ascii 0 and are told apart by scan code alone.
  for (const KeyCase& k :
       {KeyCase{1, 0x0D, 0x1C}, KeyCase{2, 'P', 0x19}, KeyCase{3, '>', 0x34}, KeyCase{4, '#', 0x04},
        KeyCase{5, 0, 0x51}, KeyCase{6, 0, 0x3B}, KeyCase{7, 0, 0x86}}) {
    EXPECT_EQ(c[k.index].op, ScriptOp::Key) << k.index;
    EXPECT_EQ(c[k.index].key.ascii, k.ascii) << k.index;
    EXPECT_EQ(c[k.index].key.scan, k.scan) << k.index;
  }
  EXPECT_EQ(c[8].op, ScriptOp::Mouse);
  EXPECT_EQ(c[8].line, 11);
  EXPECT_EQ(c[8].x, 10);
  EXPECT_EQ(c[8].y, 20);
  EXPECT_EQ(c[9].op, ScriptOp::Press);
  // A press that names no button means the left one.
  EXPECT_FALSE(c[9].right);
  EXPECT_EQ(c[10].op, ScriptOp::Release);
  EXPECT_TRUE(c[10].right);
  EXPECT_EQ(c[11].op, ScriptOp::Click);
  EXPECT_EQ(c[11].y, 479);
  EXPECT_EQ(c[12].op, ScriptOp::DoubleClick);
  EXPECT_EQ(c[12].x, 639);
  EXPECT_EQ(c[13].op, ScriptOp::Shot);
  EXPECT_EQ(c[13].file_name, "menu.png");
}

TEST(InputScriptParse, KeyNamesCarryBiosCodes) {
  struct Case {
    const char* name;
    uint8_t ascii, scan;
  };
  // Key names match in any case (enter, Esc), but a single character keeps its own: q and Q share
  // scan 0x10 and differ in ascii. F11 is 0x85, not the successor of F10's 0x44, so function keys
  // cannot be computed as one run.
  const Case cases[] = {
      {"Esc", 0x1B, 0x01}, {"Up", 0, 0x48},        {"Down", 0, 0x50},    {"Left", 0, 0x4B},
      {"Right", 0, 0x4D},  {"PgUp", 0, 0x49},      {"Home", 0, 0x47},    {"End", 0, 0x4F},
      {"Tab", 9, 0x0F},    {"Backspace", 8, 0x0E}, {"F10", 0, 0x44},     {"F11", 0, 0x85},
      {"+", '+', 0x0D},    {"-", '-', 0x0C},       {"<", '<', 0x33},     {"q", 'q', 0x10},
      {"Q", 'Q', 0x10},    {"1", '1', 0x02},       {"Space", ' ', 0x39}, {"enter", 13, 0x1C}};
  for (const Case& c : cases) {
    const ScriptParse parse = ParseInputScript(std::string("key ") + c.name);
    ASSERT_EQ(parse.error_line, 0) << c.name << ": " << parse.error;
    EXPECT_EQ(parse.commands[0].key.ascii, c.ascii) << c.name;
    EXPECT_EQ(parse.commands[0].key.scan, c.scan) << c.name;
  }
}

TEST(InputScriptParse, BadLinesNameTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* error;
  };
  const Case cases[] = {
      {"jump 3", 1, "unknown command 'jump'"},
      {"wait 10\nwait\n", 2, "wait needs"},
      {"wait -5", 1, "wait needs"},
      {"wait 10ms", 1, "wait needs"},
      {"wait 99999999999", 1, "wait needs"},
      {"# ok\nkey F13", 2, "unknown key 'F13'"},
      {"key Enter Esc", 1, "key needs one"},
      {"key", 1, "key needs one"},
      {"mouse 10", 1, "mouse needs X and Y"},
      {"click 10 x", 1, "click needs X and Y"},
      {"dblclick 1 2 3", 1, "dblclick needs"},
      {"mouse 40000 1", 1, "mouse needs"},
      {"press middle", 1, "press takes left or right"},
      {"release left right", 1, "release takes"},
      {"shot menu.bmp", 1, "shot needs"},
      {"shot ../escape.png", 1, "without a directory"},
      {"shot sub/x.png", 1, "without a directory"},
      {"shot", 1, "shot needs"},
  };
  for (const Case& c : cases) {
    const ScriptParse parse = ParseInputScript(c.text);
    EXPECT_EQ(parse.error_line, c.line) << c.text;
    // Only a part of the message is compared, so its remaining words may change without breaking
    // the table.
    EXPECT_NE(parse.error.find(c.error), std::string::npos) << c.text << " -> " << parse.error;
    // One bad line discards the good ones before it too: "wait 10" followed by a bare "wait" gives
    // no commands, so a faulty script cannot run halfway.
    EXPECT_TRUE(parse.commands.empty());
  }
}

// The runner on a fresh headless machine, stepped by hand.
class InputScriptRun : public ::testing::Test {
 protected:
  InputScriptRun() {
    SetHostMouseListener([this](const HostMouseState& m) { events_.push_back(m); });
    SetShotHandler([this](const std::string& name) { shots_.push_back(name); });
  }
  // Both hooks capture this, and the vectors they fill are destroyed before machine_, so they must
  // be unhooked here, before any member goes.
  ~InputScriptRun() override {
    SetHostMouseListener(nullptr);
    SetShotHandler(nullptr);
  }
  fixtures::HeadlessMachine machine_;

  static std::vector<ScriptCommand> Parse(const char* text) {
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot stand
    // in a function that returns one.
    ScriptParse parse = ParseInputScript(text);
    EXPECT_EQ(parse.error_line, 0) << parse.error;
    return parse.commands;
  }
  static int KeysWaiting() {
    // The buffer is a ring of 32 bytes with two bytes a key, so the tail may lie below the head
    // once it wraps. A tail 28 below the head gives -28 + 32 = 4 bytes, two keys; equal pointers
    // mean empty.
    int n = KeyboardBufferTail() - KeyboardBufferHead();
    return (n < 0 ? n + 32 : n) / 2;
  }
  std::vector<HostMouseState> events_;
  std::vector<std::string> shots_;
};

TEST_F(InputScriptRun, WaitsLetMachineTimePassBeforeTheNextCommand) {
  const MachineTicks t0 = 1000;
  InputScript script(Parse("key a\nwait 100\nkey b\nwait 50\nshot end.png\n"), t0);
  // One step runs commands until something holds it up: here it types a and stops at the wait.
  script.Step(t0);
  EXPECT_EQ(KeysWaiting(), 1);
  script.Step(t0 + MillisecondsToTicks(99));
  EXPECT_EQ(KeysWaiting(), 1);
  const MachineTicks t1 = t0 + MillisecondsToTicks(120);  // the idle step comes late
  script.Step(t1);
  EXPECT_EQ(KeysWaiting(), 2);
  EXPECT_FALSE(script.Exhausted());
  // Counted from the due time of the first wait, the shot would fall at t0 + 150 ms, which is t1 +
  // 30 ms and already past here.
  script.Step(t1 + MillisecondsToTicks(49));
  EXPECT_TRUE(shots_.empty());  // the second wait counts from when it was reached
  script.Step(t1 + MillisecondsToTicks(50));
  EXPECT_EQ(shots_, (std::vector<std::string>{"end.png"}));
  EXPECT_TRUE(script.Exhausted());
  // The end is stamped with the time of the step that ran the last command.
  EXPECT_EQ(script.ExhaustedAt(), t1 + MillisecondsToTicks(50));
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 'b');
}

TEST_F(InputScriptRun, EachMouseChangeTakesItsOwnIdleStep) {
  InputScript script(Parse("mouse 5 6\nclick 100 200\ndblclick 7 8\npress right\nrelease right"),
                     0);
  // The bound turns a script that never finishes into a failed test instead of a hang. Eleven
  // changes are due: one for mouse, three for click (move, down, up), five for dblclick, and one
  // each for press and release.
  for (int step = 0; step < 20 && !script.Exhausted(); ++step) script.Step(step);
  struct Expected {
    int x, y;
    bool left, right;
  };
  const Expected expected[] = {
      {5, 6, false, false},     {100, 200, false, false}, {100, 200, true, false},
      {100, 200, false, false}, {7, 8, false, false},     {7, 8, true, false},
      {7, 8, false, false},     {7, 8, true, false},      {7, 8, false, false},
      {7, 8, false, true},      {7, 8, false, false}};
  // Fatal on a mismatch, because the loop below indexes expected by the number of events.
  ASSERT_EQ(events_.size(), std::size(expected));
  for (size_t i = 0; i < events_.size(); ++i) {
    EXPECT_EQ(events_[i].x, expected[i].x) << i;
    EXPECT_EQ(events_[i].y, expected[i].y) << i;
    EXPECT_EQ(events_[i].left, expected[i].left) << i;
    EXPECT_EQ(events_[i].right, expected[i].right) << i;
  }
  EXPECT_EQ(HostMouse().x, 7);
  EXPECT_TRUE(script.Exhausted());
}

TEST_F(InputScriptRun, KeysWaitWhileTheBufferIsFull) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::string("key ") + static_cast<char>('a' + i) + "\n";
  InputScript script(Parse(text.c_str()), 0);
  script.Step(0);
  // The ring has 16 slots and keeps one free, since a full ring would otherwise look empty. The
  // other five keys must stay in the script.
  EXPECT_EQ(KeysWaiting(), 15);
  EXPECT_FALSE(script.Exhausted());
  std::string got;
  for (int i = 0; i < 15; ++i) got += ReadKey();
  // With room again, the next step types p to t; the joined text shows that no key was lost,
  // doubled or reordered.
  script.Step(1);
  while (KeysWaiting() > 0) got += ReadKey();
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
  EXPECT_TRUE(script.Exhausted());
}

// Runs `body` as a program on a headless machine, VZ_INPUT set to `input`
// (unset when null), and exits with the program's status.
[[noreturn]] void RunWithInput(const char* input, const std::function<void()>& body) {
  // EXPECT_EXIT runs this in a child process, so neither the environment changes nor the exit
  // reach the other tests.
  setenv("VZ_HEADLESS", "1", 1);
  if (input) {
    setenv("VZ_INPUT", input, 1);
  } else {
    unsetenv("VZ_INPUT");
  }
  // A writable array, as argv takes char* and a string literal would not convert.
  char name[] = "test";
  char* argv[] = {name, nullptr};
  std::exit(RunProgram(1, argv, [&] {
    // Prints the machine time at exit to standard error, the stream that EXPECT_EXIT matches its
    // pattern against.
    AddExitHandler([] {
      std::fprintf(stderr, "ended at %llu ms\n",
                   static_cast<unsigned long long>(TicksToMilliseconds(Now())));
    });
    body();
  }));
}

TEST(InputScriptEnd, ReadKeyAfterTheLastCommandEndsWith124) {
  const fixtures::ScriptFile script("key Enter\nwait 300\n");
  EXPECT_EXIT(RunWithInput(script.Path().c_str(),
                           [] {
                             // Statuses 50 and 51 mark paths that must not be taken: a wrong key,
                             // or a second ReadKey that returns.
                             if (ReadKey() != 13) Exit(50);
                             ReadKey();
                             Exit(51);
                           }),
              ::testing::ExitedWithCode(124),
              "input script ended\nmachine time [0-9.]+ s\nended at 3[0-9][0-9] ms");
}

TEST(InputScriptEnd, PollingLoopEndsShortlyAfterTheScript) {
  const fixtures::ScriptFile script("wait 100\n");
  EXPECT_EXIT(RunWithInput(script.Path().c_str(),
                           [] {
                             // Polling alone does not prove that the program is waiting, so the
                             // end comes later than the script's: 350 to 399 ms for a script that
                             // is done at 100 ms.
                             while (!KeyPressed()) {
                             }
                             Exit(51);
                           }),
              ::testing::ExitedWithCode(124),
              "input script ended\nmachine time [0-9.]+ s\nended at 3[5-9][0-9] ms");
}

TEST(InputScriptEnd, NoteWaitingForInputEndsAtOnce) {
  const fixtures::ScriptFile script("wait 100\nkey x\n");
  EXPECT_EXIT(RunWithInput(script.Path().c_str(),
                           [] {
                             while (true) {
                               // Lets machine time advance between polls, in 10 ms steps that the
                               // pattern's 100 to 129 ms leaves room for.
                               Delay(10);
                               if (KeyPressed() && ReadKey() != 'x') Exit(50);
                               // Ends the run only when the script has nothing left; the earlier
                               // passes, during the wait, go on looping.
                               NoteWaitingForInput();
                             }
                           }),
              ::testing::ExitedWithCode(124),
              "input script ended\nmachine time [0-9.]+ s\nended at 1[0-2][0-9] ms");
}

TEST(InputScriptEnd, HeadlessWithoutScriptActsAsAnEmptyScript) {
  // With nothing to wait for, the first ReadKey ends the run before any machine time passes.
  EXPECT_EXIT(RunWithInput(nullptr, [] { ReadKey(); }), ::testing::ExitedWithCode(124),
              "input script ended\nmachine time [0-9.]+ s\nended at 0 ms");
}

TEST(InputScriptEnd, BadScriptStopsTheStartWithCode2) {
  const fixtures::ScriptFile script("wait 10\nkey Nope\n");
  // The script is checked before the body runs, so status 50 would mean that the program had
  // started.
  EXPECT_EXIT(RunWithInput(script.Path().c_str(), [] { Exit(50); }), ::testing::ExitedWithCode(2),
              "line 2: unknown key 'Nope'");
  EXPECT_EXIT(RunWithInput("/nonexistent/script.txt", [] { Exit(50); }),
              ::testing::ExitedWithCode(2), "input script /nonexistent/script.txt: cannot be read");
  // On Linux a directory can be opened for reading and fails only at the read, so it is tested
  // apart from the missing file.
  EXPECT_EXIT(RunWithInput("/tmp", [] { Exit(50); }), ::testing::ExitedWithCode(2),
              "input script /tmp: cannot be read: is a directory");
}

}  // namespace
}  // namespace platform
