// The timer as the speaker output drives it: channel 2 one-shots restarted
// from every channel 0 interrupt, and the BIOS rate put back afterwards.
#include <vector>

#include "platform/address_space.h"
#include "platform/core/pit.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::In8;
using platform::MachineTicks;
using platform::Now;
using platform::Out8;

// The handler is a plain function with no object to keep state in, so it shares these two globals
// with the tests; SetUp resets both.
std::vector<MachineTicks> pulse_starts;
uint8_t held_count;

// The speaker's sample handler: its first act writes the held count.
void SpeakerHandler() {
  Out8(0x42, held_count);
  pulse_starts.push_back(Now());
  Out8(0x20, 0x20);
}

class SpeakerTimerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    pulse_starts.clear();
    held_count = 21;
  }

  // The last control word, 90h, leaves channel 2 in mode 0 with low-byte access, so a single write
  // to port 42h in the handler starts a whole pulse. 34h selects channel 0 and no count follows,
  // which holds the timer until HookTimer.
  static void StartSpeaker() {
    Out8(0x61, In8(0x61) | 0x03);
    Out8(0x43, 0xB6);
    Out8(0x43, 0xB0);
    Out8(0x43, 0x34);
    Out8(0x42, 0);
    Out8(0x42, 0);
    Out8(0x43, 0x90);
  }

  static void HookTimer(uint16_t divisor) {
    // The vector is set before the count, so the first interrupt at the new rate already reaches
    // SpeakerHandler.
    platform::SetIntVec(0x08, SpeakerHandler);
    ProgramChannel0(divisor);
  }
};

TEST_F(SpeakerTimerTest, Channel0WaitsBetweenTheSpeakerSetUpAndHookTimer) {
  StartSpeaker();
  platform::SetIntVec(0x08, SpeakerHandler);
  platform::WaitUntil(Now() + 200'000);  // three BIOS ticks' worth
  EXPECT_TRUE(pulse_starts.empty()) << "0x34 without a count stops channel 0";
}

TEST_F(SpeakerTimerTest, EachInterruptStartsAPulseOfTheHeldCount) {
  StartSpeaker();
  const MachineTicks hooked = Now();
  HookTimer(75);
  // Interrupts come 75, 150 and 225 clocks after the hook; the wait ends at 226, just past the
  // third.
  platform::WaitUntil(hooked + 75 * 3 + 1);
  ASSERT_EQ(pulse_starts.size(), 3u);
  const MachineTicks pulse = pulse_starts[2];
  EXPECT_EQ(pulse, hooked + 225);
  EXPECT_FALSE(platform::Channel2Output(pulse + 20)) << "speaker pulled low for 21 clocks";
  EXPECT_TRUE(platform::Channel2Output(pulse + 21));
  EXPECT_TRUE(platform::Channel2Output(pulse + 74)) << "and high for the rest of the sample";
  EXPECT_TRUE(platform::CurrentChannel2().speaker_data);
}

TEST_F(SpeakerTimerTest, RestoreTimerPutsBackTheBiosRate) {
  const platform::InterruptHandler bios = platform::GetIntVec(0x08);
  StartSpeaker();
  HookTimer(75);
  platform::WaitUntil(Now() + 10'000);
  platform::SetIntVec(0x08, bios);
  Out8(0x43, 0x36);
  // A count of 0 stands for 65536, so the wait of 65536 * 10 clocks below brings ten BIOS ticks.
  Out8(0x40, 0);
  Out8(0x40, 0);
  Out8(0x61, In8(0x61) & ~0x03);  // speaker off, bits 2..7 untouched
  const uint32_t ticks = platform::BiosTickCount();
  platform::WaitUntil(Now() + 65536 * 10);
  EXPECT_EQ(platform::BiosTickCount(), ticks + 10);
  EXPECT_FALSE(platform::CurrentChannel2().gate);
}

}  // namespace
}  // namespace core_test
