// The single CPU: interrupt windows, the interrupt flag, nesting by PIC
// priority, and the nesting limit.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/registers.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::In8;
using platform::Out8;

// Handlers are plain function pointers without a context argument, so they report through this
// namespace-level log; SetUp empties it so that no test sees another's entries.
std::vector<std::string> events;
bool flag_inside_handler = true;

void Irq3Handler() {
  flag_inside_handler = platform::InterruptsEnabled();
  events.push_back("irq3");
  Out8(0x20, 0x20);
}

class CpuTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    events.clear();
    flag_inside_handler = true;
    platform::SetIntVec(0x0B, Irq3Handler);
  }
};

TEST_F(CpuTest, HandlersRunOnlyAtWindowsWithInterruptsEnabled) {
  UnmaskIrq(3);
  platform::RaiseIrq(3);
  EXPECT_TRUE(events.empty()) << "RaiseIrq itself is no window";
  In8(0x80);  // an unclaimed port: still a window
  ASSERT_EQ(events, std::vector<std::string>{"irq3"});
  EXPECT_FALSE(flag_inside_handler) << "a handler starts with interrupts disabled";
  EXPECT_TRUE(platform::InterruptsEnabled()) << "iret restores the flag";
}

TEST_F(CpuTest, CliHoldsRequestsUntilSti) {
  UnmaskIrq(3);
  platform::Cli();
  platform::RaiseIrq(3);
  In8(0x80);
  platform::Registers regs;
  platform::CallInt(0x21, regs);
  EXPECT_TRUE(events.empty());
  // Sti is a window itself: the held request runs inside this call, with no port access after it.
  platform::Sti();
  EXPECT_EQ(events, std::vector<std::string>{"irq3"});
}

// Cli delivers what is already pending before it clears the flag, so the handler has run once
// although interrupts are now disabled.
TEST_F(CpuTest, RequestsDueBeforeCliAreTakenFirst) {
  UnmaskIrq(3);
  platform::RaiseIrq(3);
  platform::Cli();
  EXPECT_EQ(events.size(), 1u);
  EXPECT_FALSE(platform::InterruptsEnabled());
  platform::Sti();
}

TEST_F(CpuTest, GuardRestoresThePreviousFlag) {
  UnmaskIrq(3);
  {
    // Each guard puts back the flag it found. The inner one found it cleared and leaves it so;
    // only the end of the outer one enables interrupts again and lets the held request through.
    platform::InterruptsDisabled outer;
    {
      platform::InterruptsDisabled inner;
      platform::RaiseIrq(3);
    }
    EXPECT_FALSE(platform::InterruptsEnabled()) << "inner guard found interrupts disabled";
    In8(0x80);
    EXPECT_TRUE(events.empty());
  }
  EXPECT_TRUE(platform::InterruptsEnabled());
  EXPECT_EQ(events, std::vector<std::string>{"irq3"});
}

TEST_F(CpuTest, MaskedRequestWaitsForUnmask) {
  platform::RaiseIrq(3);  // line 3 is masked as the BIOS leaves it
  In8(0x80);
  EXPECT_TRUE(events.empty());
  // The request was remembered while masked. The mask write is also a window, so the handler runs
  // before UnmaskIrq returns.
  UnmaskIrq(3);
  EXPECT_EQ(events, std::vector<std::string>{"irq3"});
}

// IRQ5's handler enables interrupts: a higher-priority line (3) then runs at
// its next platform call, a lower one (6) only after IRQ5's EOI.
void Irq6Handler() {
  events.push_back("irq6");
  Out8(0x20, 0x20);
}

void Irq5Handler() {
  events.push_back("irq5 start");
  // A handler starts with interrupts disabled; without this call neither of the two requests below
  // could nest.
  platform::Sti();
  platform::RaiseIrq(6);
  platform::RaiseIrq(3);
  In8(0x80);
  events.push_back("irq5 before eoi");
  Out8(0x20, 0x20);
  events.push_back("irq5 end");
}

TEST_F(CpuTest, NestingFollowsPriorityAndEoi) {
  platform::SetIntVec(0x0D, Irq5Handler);
  platform::SetIntVec(0x0E, Irq6Handler);
  UnmaskIrq(3);
  UnmaskIrq(5);
  UnmaskIrq(6);
  platform::RaiseIrq(5);
  In8(0x80);
  const std::vector<std::string> expected = {"irq5 start", "irq3", "irq5 before eoi", "irq6",
                                             "irq5 end"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(ReadIsr(), 0);
}

TEST_F(CpuTest, InServiceLineBlocksItselfUntilEoi) {
  // A lambda converts to a handler pointer only if it captures nothing, so the counters are
  // static. They are set to zero apart from their definition because statics keep their values if
  // the test runs again in one process.
  static int calls, calls_before_eoi;
  calls = calls_before_eoi = 0;
  platform::SetIntVec(0x0B, [] {
    // Only the first call raises the line again; otherwise every call would ask for another and
    // the chain would not end.
    if (++calls == 1) {
      platform::Sti();
      platform::RaiseIrq(3);
      In8(0x80);
      calls_before_eoi = calls;
      // With interrupts disabled again, the EOI write below cannot nest the second request. It
      // waits until this handler has returned and is taken before the outer In8 returns.
      platform::Cli();
    }
    Out8(0x20, 0x20);
  });
  UnmaskIrq(3);
  platform::RaiseIrq(3);
  In8(0x80);
  EXPECT_EQ(calls_before_eoi, 1) << "same line nested before its EOI";
  EXPECT_EQ(calls, 2) << "the second request runs after the first handler's EOI";
}

TEST_F(CpuTest, SlaveLinesDeliverThroughTheCascade) {
  static uint8_t isr_master, isr_slave;
  platform::SetIntVec(0x72, [] {
    isr_master = ReadIsr();
    isr_slave = ReadIsr(true);
    events.push_back("irq10");
    // A slave interrupt is in service in both PICs, so both need an EOI; with the slave's alone,
    // the cascade line would stay set in the master.
    Out8(0xA0, 0x20);
    Out8(0x20, 0x20);
  });
  UnmaskIrq(10);
  platform::RaiseIrq(10);
  In8(0x80);
  ASSERT_EQ(events, std::vector<std::string>{"irq10"});
  EXPECT_EQ(isr_master, 0x04) << "cascade line in service";
  EXPECT_EQ(isr_slave, 0x04) << "slave line 2 (IRQ10) in service";
  EXPECT_EQ(ReadIsr(), 0);
  EXPECT_EQ(ReadIsr(true), 0);
}

TEST_F(CpuTest, NestingStopsAtItsLimitAndResumesOnTheWayOut) {
  static int depth, max_depth, calls;
  depth = max_depth = calls = 0;
  platform::SetIntVec(0x0B, [] {
    ++depth;
    max_depth = std::max(max_depth, depth);
    if (++calls < 100) {
      // The EOI comes before Sti, so the line is free to interrupt its own handler. Each call then
      // nests the next one inside its In8 until the limit of 32 levels holds the request back.
      Out8(0x20, 0x20);
      platform::Sti();
      platform::RaiseIrq(3);
      In8(0x80);
    } else {
      Out8(0x20, 0x20);
    }
    --depth;
  });
  UnmaskIrq(3);
  platform::RaiseIrq(3);
  In8(0x80);
  // The request held at level 32 is taken once a level has returned, so the chain still reaches
  // its hundredth call, which raises nothing more.
  EXPECT_EQ(calls, 100) << "held requests still run once nesting unwinds";
  EXPECT_EQ(max_depth, 32);
  EXPECT_EQ(depth, 0);
}

TEST_F(CpuTest, UnclaimedLinesAreAcknowledgedByTheBios) {
  UnmaskIrq(4);
  platform::RaiseIrq(4);
  In8(0x80);
  EXPECT_EQ(ReadIsr(), 0) << "the default handler sent its EOI";
  UnmaskIrq(3);
  platform::RaiseIrq(3);
  In8(0x80);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(CpuTest, AnExceptionLeavingAHandlerRestoresTheFlag) {
  platform::SetIntVec(0x0B, [] {
    // The EOI is sent before the throw, so only the interrupt flag is left to restore while the
    // exception passes out through In8 to the test.
    Out8(0x20, 0x20);
    throw 42;
  });
  UnmaskIrq(3);
  platform::RaiseIrq(3);
  EXPECT_THROW(In8(0x80), int);
  EXPECT_TRUE(platform::InterruptsEnabled());
}

}  // namespace
}  // namespace core_test
