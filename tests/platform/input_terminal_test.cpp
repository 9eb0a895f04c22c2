/*
 * Checks keyboard input from a real terminal, first the decoder alone and then the path through a
 * running machine. DecodeTerminalKeys turns terminal bytes into pairs of ascii and scan code and
 * reports how many bytes it used, so an unfinished sequence can be kept until more arrives. The
 * second half puts a pseudo-terminal in place of standard input, types into its master side, and
 * checks that the terminal mode changes while the machine runs and is restored afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/cpu.h"
#include "platform/dos/console.h"
#include "platform/host/internal/terminal_input.h"
#include "platform/internal/machine_parts.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/settings.h"

namespace platform {
namespace {

// Turns the keys into plain pairs that EXPECT_EQ can compare. With more set, further bytes may
// still follow; used receives the number of bytes consumed.
std::vector<std::pair<int, int>> Decode(std::string_view bytes, bool more = false,
                                        size_t* used = nullptr) {
  std::vector<KeyCode> keys;
  const size_t n = DecodeTerminalKeys(bytes, more, keys);
  if (used) *used = n;
  std::vector<std::pair<int, int>> out;
  for (const KeyCode& k : keys) out.emplace_back(k.ascii, k.scan);
  return out;
}

using Keys = std::vector<std::pair<int, int>>;

TEST(TerminalKeys, EscapeSequencesBecomeExtendedKeys) {
  struct Case {
    const char* bytes;
    Keys keys;
  };
  // These rows are decoded as complete input, so a lone Esc counts as the key. An unknown sequence
  // is dropped up to its final '~', and the x behind it survives. CR and LF both give Enter.
  const Case cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {{0, 0x48}, {0, 0x50}, {0, 0x4D}, {0, 0x4B}}},
      {"\x1bOA\x1bOH\x1bOF", {{0, 0x48}, {0, 0x47}, {0, 0x4F}}},
      {"\x1b[5~\x1b[6~\x1b[1~\x1b[4~\x1b[H\x1b[F",
       {{0, 0x49}, {0, 0x51}, {0, 0x47}, {0, 0x4F}, {0, 0x47}, {0, 0x4F}}},
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~",
       {{0, 0x3B}, {0, 0x3E}, {0, 0x3F}, {0, 0x44}, {0, 0x85}, {0, 0x86}}},
      {"\x1b[[A\x1b[[E", {{0, 0x3B}, {0, 0x3F}}},
      {"\x1b[1;5A", {{0, 0x48}}},    // with a modifier: still Up
      {"\x1b[99~x", {{'x', 0x2D}}},  // unknown sequence: dropped
      {"\r\n\x7f\t", {{13, 0x1C}, {13, 0x1C}, {8, 0x0E}, {9, 0x0F}}},
      {"P>+", {{'P', 0x19}, {'>', 0x34}, {'+', 0x0D}}},
      {"\x03", {{3, 0x2E}}},  // Ctrl-C (when signals are off): ascii 3, scan of C
      {"\xC3\xA7\xE2\x95\x94\xE2\x82\xAC", {{0x87, 0}, {0xC9, 0}}},  // ç ╔, no euro in 437
      {"\x1b", {{0x1B, 0x01}}},
      {"\x1b\x1b[A", {{0x1B, 0x01}, {0, 0x48}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.bytes;
}

TEST(TerminalKeys, UnfinishedInputWaitsForMore) {
  size_t used = 0;
  EXPECT_EQ(Decode("a\x1b", true, &used), (Keys{{'a', 0x1E}}));
  EXPECT_EQ(used, 1u);  // the Esc might start a sequence
  EXPECT_EQ(Decode("\x1b[2", true, &used), Keys{});
  EXPECT_EQ(used, 0u);
  // This is the first byte of a two-byte UTF-8 character, so it is held back like an unfinished
  // escape sequence.
  EXPECT_EQ(Decode("\xC3", true, &used), Keys{});
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(Decode("a\x1b", false, &used), (Keys{{'a', 0x1E}, {0x1B, 0x01}}));  // timed out: Esc
  EXPECT_EQ(used, 2u);
}

// Standard input on a pseudo-terminal for the length of a test.
class TerminalStdin : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process. The slave can be opened only after grantpt and unlockpt.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    saved_stdin_ = dup(STDIN_FILENO);
    dup2(slave_, STDIN_FILENO);
  }
  void TearDown() override {
    // Standard input is put back before the descriptors are closed, or later tests would read from
    // a dead terminal.
    dup2(saved_stdin_, STDIN_FILENO);
    close(saved_stdin_);
    close(slave_);
    close(master_);
  }
  // True in ordinary line mode, when the terminal both collects whole lines and echoes them.
  bool Canonical() {
    termios mode{};
    tcgetattr(slave_, &mode);
    return (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
  }
  static MachineSettings RealTimeHeadless() {
    MachineSettings settings;
    settings.headless = true;
    settings.clock = ClockMode::RealTime;
    return settings;
  }
  // Ends with 7 when the terminal was in key mode while the program ran.
  [[noreturn]] void RunInKeyMode() {
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::exit(RunProgram(1, argv, [this] { Exit(Canonical() ? 50 : 7); }));
  }
  int master_ = -1, slave_ = -1, saved_stdin_ = -1;
};

TEST_F(TerminalStdin, TypedKeysReachTheBiosBufferAndTheModeComesBack) {
  ASSERT_TRUE(Canonical());
  ConfigureMachine(RealTimeHeadless());
  StartMachine();
  EXPECT_FALSE(Canonical());
  ASSERT_EQ(write(master_, "x\x1b[B", 4), 4);
  std::string got;
  // The bound on the polls makes lost input fail the test instead of hanging it.
  for (int i = 0; i < 2000 && got.size() < 3; ++i) {
    if (KeyPressed()) got += ReadKey();
  }
  // Down arrives as two characters, 0 and then its scan code 0x50, which is 'P'. The explicit
  // length keeps the zero byte in the string.
  EXPECT_EQ(got, std::string("x\0P", 3));
  StopMachine();
  EXPECT_TRUE(Canonical());
  ConfigureMachine(MachineSettings{});
}

TEST_F(TerminalStdin, ExitRestoresTheTerminal) {
  setenv("VZ_HEADLESS", "1", 1);
  setenv("VZ_CLOCK", "realtime", 1);
  unsetenv("VZ_INPUT");
  EXPECT_EXIT(RunInKeyMode(), ::testing::ExitedWithCode(7), "");
  // The child shares this pseudo-terminal, so the parent can see whether leaving through Exit put
  // the mode back.
  EXPECT_TRUE(Canonical());
  unsetenv("VZ_CLOCK");
}

}  // namespace
}  // namespace platform
