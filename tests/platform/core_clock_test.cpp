// Machine time in both clocks: idle steps, waits, idle hooks and timed
// events.
#include <chrono>
#include <thread>
#include <vector>

#include "platform/internal/clock.h"
#include "platform/internal/core_parts.h"
#include "platform/internal/host_hooks.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::MachineTicks;
using platform::Now;
using platform::PitClockHz;

// The division drops the fraction: 1193180 / 1000 gives 1193 ticks.
constexpr MachineTicks OneMs = PitClockHz / 1000;

using ClockTest = CoreTest;

TEST_F(ClockTest, VirtualTimeMovesOnlyInWaits) {
  const MachineTicks start = Now();
  // Port reads and an interrupt window cost no virtual time, so code under test may access ports
  // freely without moving the clock.
  for (int i = 0; i < 100; ++i) platform::In8(0x80);
  platform::InterruptWindow();
  EXPECT_EQ(Now(), start);
  platform::WaitUntil(start + 12345);
  EXPECT_EQ(Now(), start + 12345);
}

TEST_F(ClockTest, IdleStepsToTheNextInterruptOrOneMillisecond) {
  platform::Idle();
  EXPECT_EQ(Now(), OneMs) << "the BIOS timer is 55 ms away";
  // With a count of 100 the next timer interrupt is nearer than one millisecond, so each Idle
  // stops there instead of going the full 1193 ticks.
  ProgramChannel0(100);
  const MachineTicks programmed = Now();
  platform::Idle();
  EXPECT_EQ(Now(), programmed + 100);
  platform::Idle();
  EXPECT_EQ(Now(), programmed + 200);
}

TEST_F(ClockTest, IdleHooksRunAtEveryStepUntilRemoved) {
  int runs = 0;
  const int id = platform::AddIdleHook([&] { ++runs; });
  platform::Idle();
  EXPECT_EQ(runs, 1);
  // The wait goes through ten single quanta instead of jumping to its deadline, so ten runs join
  // the one from Idle: 1 + 10 = 11.
  platform::WaitUntil(Now() + 10 * OneMs);
  EXPECT_EQ(runs, 11) << "one per millisecond quantum";
  platform::RemoveIdleHook(id);
  platform::Idle();
  EXPECT_EQ(runs, 11);
}

TEST_F(ClockTest, AHookMayRemoveAnotherDuringTheStep) {
  int second_runs = 0;
  int second = 0;
  // The id is captured by reference because it is known only after the second hook is added. The
  // first hook runs first and removes the second before its turn in the same step; the next Idle
  // asks for the same removal again.
  platform::AddIdleHook([&] { platform::RemoveIdleHook(second); });
  second = platform::AddIdleHook([&] { ++second_runs; });
  platform::Idle();
  platform::Idle();
  EXPECT_EQ(second_runs, 0);
}

TEST_F(ClockTest, EventsRunAtTheirOwnTimeInOrder) {
  std::vector<std::pair<int, MachineTicks>> runs;
  // The times go in as 500, 300, 500 and 400. The expected list is sorted by time, keeps the two
  // events at 500 in the order they were scheduled and lacks the cancelled one.
  platform::ScheduleAt(500, [&] { runs.push_back({2, Now()}); });
  platform::ScheduleAt(300, [&] { runs.push_back({1, Now()}); });
  platform::ScheduleAt(500, [&] { runs.push_back({3, Now()}); });
  const platform::EventId cancelled = platform::ScheduleAt(400, [&] {
    runs.push_back({9, Now()});
  });
  platform::CancelEvent(cancelled);
  platform::WaitUntil(1000);
  const std::vector<std::pair<int, MachineTicks>> expected = {{1, 300}, {2, 500}, {3, 500}};
  EXPECT_EQ(runs, expected);
}

// A plain function takes the clock's slot when it is free and the list
// otherwise; either way events run by time, then in the order scheduled.
TEST_F(ClockTest, PlainFunctionEventsKeepTheOrderWhereverTheyWait) {
  platform::StopPit();  // frees the slot that channel 0 holds
  // Lambdas without captures cannot reach an ordinary local, so the record is static and has to be
  // emptied by hand.
  static std::vector<std::pair<char, MachineTicks>> runs;
  runs.clear();
  MachineTicks next = 0;
  platform::ScheduleCall(500, [] { runs.push_back({'A', Now()}); });  // slot
  ASSERT_TRUE(platform::NextEventTime(next));
  EXPECT_EQ(next, 500u);
  platform::ScheduleAt(500, [] { runs.push_back({'B', Now()}); });
  platform::ScheduleCall(300, [] { runs.push_back({'C', Now()}); });  // list: the slot is taken
  platform::ScheduleCall(500, [] { runs.push_back({'D', Now()}); });
  ASSERT_TRUE(platform::NextEventTime(next));
  EXPECT_EQ(next, 300u);
  platform::WaitUntil(600);
  // The slot is free again.
  platform::ScheduleAt(900, [] { runs.push_back({'F', Now()}); });
  const platform::EventId cancelled = platform::ScheduleCall(900, [] {  // slot
    runs.push_back({'G', Now()});
  });
  platform::ScheduleCall(800, [] { runs.push_back({'H', Now()}); });  // list
  platform::CancelEvent(cancelled);
  platform::ScheduleCall(900, [] { runs.push_back({'I', Now()}); });   // slot, after F
  platform::ScheduleCall(1000, [] { runs.push_back({'J', Now()}); });  // list
  platform::WaitUntil(2000);
  const std::vector<std::pair<char, MachineTicks>> expected = {{'C', 300}, {'A', 500}, {'B', 500},
                                                               {'D', 500}, {'H', 800}, {'F', 900},
                                                               {'I', 900}, {'J', 1000}};
  EXPECT_EQ(runs, expected);
  // Channel 0 is stopped and the last event ran at 1000, so there is no next time to report.
  EXPECT_FALSE(platform::NextEventTime(next));
}

TEST_F(ClockTest, InterruptsRaisedByAnEventAreDeliveredAtItsTime) {
  static MachineTicks delivered_at;
  delivered_at = 0;
  platform::SetIntVec(0x0B, [] {
    delivered_at = Now();
    platform::Out8(0x20, 0x20);
  });
  UnmaskIrq(3);
  platform::ScheduleAt(777, [] { platform::RaiseIrq(3); });
  platform::WaitUntil(5000);
  // The single wait to 5000 has to stop at 777 on its way; delivery at the end of the wait would
  // show 5000 here.
  EXPECT_EQ(delivered_at, 777u);
}

TEST_F(ClockTest, WaitingWithInterruptsDisabledMergesTimerEdges) {
  static int ticks;
  ticks = 0;
  platform::SetIntVec(0x08, [] {
    ++ticks;
    platform::Out8(0x20, 0x20);
  });
  ProgramChannel0(1000);
  platform::Cli();
  // Ten timer edges, at 1000, 2000 and so on up to 10000, pass while interrupts are off.
  platform::WaitUntil(Now() + 10'500);
  EXPECT_EQ(ticks, 0);
  platform::Sti();
  EXPECT_EQ(ticks, 1) << "one request latched, the other edges lost, as on the PC";
}

class RealTimeClockTest : public CoreTest {
 protected:
  // Replaces CoreTest::SetUp without calling it, so the core is started once, already in the
  // real-time clock.
  void SetUp() override {
    platform::MachineSettings settings = VirtualSettings();
    settings.clock = platform::ClockMode::RealTime;
    settings.audio_lead_ms = 40;
    Fresh(settings);
  }
};

// Host time in timer ticks, rounded down. Multiplying before dividing keeps the precision: 20,000
// us give 20,000 * 1193180 / 1,000,000 = 23863 ticks.
MachineTicks HostTicksSince(std::chrono::steady_clock::time_point start) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  return static_cast<MachineTicks>(us) * PitClockHz / 1'000'000;
}

// Bounds, not timings: machine time never runs further ahead of the host
// than the lead (plus a step), and idling keeps it at least level with it.
TEST_F(RealTimeClockTest, IdleKeepsMachineTimeWithinTheLeadOfTheHost) {
  const auto start = std::chrono::steady_clock::now();
  MachineTicks host_before_last_idle = 0;
  while (HostTicksSince(start) < 60 * OneMs) {
    // Sampled before Idle because the host clock runs on during the call; a later sample could lie
    // ahead of Now() even when Idle has caught up.
    host_before_last_idle = HostTicksSince(start);
    platform::Idle();
    // The 45 ms are the 40 ms lead from SetUp plus 5 ms of room for a step.
    ASSERT_LE(Now(), HostTicksSince(start) + 45 * OneMs);
  }
  EXPECT_GE(Now(), host_before_last_idle);
}

TEST_F(RealTimeClockTest, WindowsCatchUpWithTheHostWhileTheForegroundIsBusy) {
  const MachineTicks start = Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  platform::In8(0x80);
  // The sleep lasts at least 20 ms but may last much longer on a loaded host, hence the firm lower
  // bound and the loose upper one.
  EXPECT_GE(Now(), start + 20 * OneMs);
  EXPECT_LE(Now(), start + 200 * OneMs) << "a window never runs ahead";
}

TEST_F(RealTimeClockTest, AStalledHostIsSkippedNotReplayed) {
  const MachineTicks start = Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  platform::In8(0x80);
  // An exact comparison works here because the sleep exceeds the cap however long it really takes,
  // so the step is 1193180 / 10 = 119318 ticks.
  EXPECT_EQ(Now(), start + PitClockHz / 10) << "at most 100 ms are caught up at once";
}

TEST_F(RealTimeClockTest, WaitUntilReachesItsDeadline) {
  const MachineTicks deadline = Now() + 30 * OneMs;
  platform::WaitUntil(deadline);
  EXPECT_GE(Now(), deadline);
}

}  // namespace
}  // namespace core_test
