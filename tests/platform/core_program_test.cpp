// The program's life on the machine: RunProgram, Exit, exit handlers and
// the command line.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/program.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

// Does not build on CoreTest, because RunProgram starts the machine itself. The environment member
// is constructed before SetUp and destroyed last, so it clears the variables first and also
// removes the one set here.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VZ_HEADLESS", "1", 1); }

  // Takes the arguments by value: argv needs writable characters that stay in place until
  // RunProgram returns.
  int Run(const std::function<void()>& body, std::vector<std::string> args = {"vzine"}) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return platform::RunProgram(static_cast<int>(argv.size()), argv.data(), body);
  }

 private:
  CleanEnvironment environment_;
};

TEST_F(ProgramTest, ReturnsZeroWhenTheBodyReturns) {
  bool ran = false;
  EXPECT_EQ(Run([&] { ran = true; }), 0);
  EXPECT_TRUE(ran);
}

TEST_F(ProgramTest, ExitCodeIsTheProcessStatus) {
  bool after_exit = false;
  EXPECT_EQ(Run([&] {
              // Exit does not return to the body; the flag on the next line would show it if it
              // did.
              platform::Exit(3);
              after_exit = true;
            }),
            3);
  EXPECT_FALSE(after_exit);
}

TEST_F(ProgramTest, ExitHandlersRunMostRecentFirstAndOnce) {
  std::vector<std::string> order;
  const int code = Run([&] {
    platform::AddExitHandler([&] { order.push_back("first added"); });
    platform::AddExitHandler([&] { order.push_back("second added"); });
    platform::AddExitHandler([&] { order.push_back("last added"); });
    platform::Exit(2);
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(order, (std::vector<std::string>{"last added", "second added", "first added"}));
  // The run has already used up the handlers, so a second call finds none and the count stays at
  // three.
  platform::RunExitHandlers();
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(ProgramTest, ExitInsideAHandlerSetsTheCodeAndTheRestStillRun) {
  std::vector<std::string> order;
  const int code = Run([&] {
    platform::AddExitHandler([&] { order.push_back("outer"); });
    platform::AddExitHandler([&] {
      order.push_back("exits");
      // The body has returned normally, so the status would be 0 without this call. Exit ends only
      // this handler; the one added before it still runs.
      platform::Exit(7);
    });
  });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(order, (std::vector<std::string>{"exits", "outer"}));
}

TEST_F(ProgramTest, HostOutOfMemoryEndsWithAMessageAndNonzeroCode) {
  bool handler_ran = false;
  // Capturing must start before the run and end before the checks, or their own failure messages
  // would be swallowed.
  testing::internal::CaptureStderr();
  const int code = Run([&] {
    platform::AddExitHandler([&] { handler_ran = true; });
    // The exception must not leave RunProgram: it becomes a message and a nonzero status, after
    // the exit handlers have run.
    throw std::bad_alloc();
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_NE(err.find("out of host memory"), std::string::npos) << err;
  EXPECT_TRUE(handler_ran);
}

TEST_F(ProgramTest, CommandLineIsTheProgramsOwn) {
  int count = -1;
  std::string zero, first, beyond;
  Run(
      [&] {
        // The count leaves out the program name, which is parameter 0. An index past the end gives
        // an empty string.
        count = platform::ParamCount();
        zero = platform::ParamStr(0);
        first = platform::ParamStr(1);
        beyond = platform::ParamStr(2);
      },
      {"vzine", "C:\\MUSIC"});
  EXPECT_EQ(count, 1);
  EXPECT_EQ(zero, "vzine");
  EXPECT_EQ(first, "C:\\MUSIC");
  EXPECT_EQ(beyond, "");
}

TEST_F(ProgramTest, TheMachineRunsDuringTheBody) {
  platform::MachineTicks waited = 0;
  Run([&] {
    platform::WaitUntil(platform::Now() + 1000);
    // The machine's clock starts at 0 for each run and the virtual clock stops exactly at the
    // target, so this is 1000 and not merely at least that.
    waited = platform::Now();
    EXPECT_EQ(platform::CurrentClockMode(), platform::ClockMode::Virtual);
  });
  EXPECT_EQ(waited, 1000u);
}

// A stop signal ends the run at the next idle step, through the exit
// handlers; then the process ends by the signal, as its parent expects.
TEST_F(ProgramTest, StopSignalsEndTheRunThroughTheExitHandlers) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // EXPECT_EXIT runs the statement in a child process, so the signal does not end the test
    // program. The anchored pattern allows the handler's line alone on stderr; any further output
    // fails the match.
    EXPECT_EXIT(Run([signal_number] {
                  platform::AddExitHandler([] { std::fputs("exit handler ran\n", stderr); });
                  raise(signal_number);
                  // The first Idle should already end the run. The bound turns a missed signal
                  // into a visible message instead of a hang.
                  for (int i = 0; i < 1000; ++i) platform::Idle();
                  std::fputs("the loop went on\n", stderr);
                }),
                ::testing::KilledBySignal(signal_number), "^exit handler ran\n$")
        << strsignal(signal_number);
  }
}

// Work that never waits on the machine asks for itself.
TEST_F(ProgramTest, ExitOnStopSignalEndsABusyLoop) {
  EXPECT_EXIT(Run([] {
                platform::AddExitHandler([] { std::fputs("exit handler ran\n", stderr); });
                raise(SIGTERM);
                // Never idles, so the pending signal is noticed only because the loop asks for it.
                for (;;) platform::ExitOnStopSignal();
              }),
              ::testing::KilledBySignal(SIGTERM), "^exit handler ran\n$");
  bool ran = false;
  EXPECT_EQ(Run([&] {
              platform::ExitOnStopSignal();  // no signal: nothing happens
              ran = true;
            }),
            0);
  EXPECT_TRUE(ran);
}

TEST_F(ProgramTest, ASecondStopSignalEndsAHangingShutdownAtOnce) {
  EXPECT_EXIT(Run([] {
                platform::AddExitHandler([] {
                  // Raised while the first signal's shutdown is under way, in a handler that never
                  // returns. This one must end the process directly, without waiting for the exit
                  // handlers.
                  raise(SIGTERM);
                  for (;;) platform::Idle();
                });
                raise(SIGINT);
                for (;;) platform::Idle();
              }),
              ::testing::KilledBySignal(SIGTERM), "");
}

TEST_F(ProgramTest, TheStopSignalsAreTheCallersAgainAfterTheRun) {
  EXPECT_EQ(Run([] {}), 0);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction after {};
    // With a null new action, sigaction only reports the current one. Each signal must be back at
    // its default, or the caller could no longer be stopped in the usual way.
    sigaction(signal_number, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL) << strsignal(signal_number);
  }
}

}  // namespace
}  // namespace core_test
