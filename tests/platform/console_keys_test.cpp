/*
 * Checks DOS key reading and waiting against the machine's keyboard buffer and clock. Keys pushed
 * by the machine and keys from the host go into one buffer, ReadKey takes them out in order, and
 * head and tail are equal once it is empty. The last tests check that polling and Delay move
 * machine time on.
 */
#include <gtest/gtest.h>

#include "platform/address_space.h"
#include "platform/dos/console.h"
#include "platform/host/host_input.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/machine_parts.h"
#include "platform/machine.h"
#include "platform/machine_time.h"
#include "tests/support/headless_machine.h"

namespace platform {
namespace {

class ConsoleKeys : public ::testing::Test {
 protected:
  fixtures::HeadlessMachine machine_;
};

TEST_F(ConsoleKeys, ExtendedKeysComeAsZeroThenScanCode) {
  PushKey(0, 0x48);    // Up
  HostKey('a', 0x1E);  // the host side fills the same buffer
  PushKey(0, 0x51);    // PgDn
  EXPECT_NE(KeyboardBufferHead(), KeyboardBufferTail());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code is still owed
  EXPECT_EQ(ReadKey(), 'H');
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 'Q');
  EXPECT_EQ(KeyboardBufferHead(), KeyboardBufferTail());
}

TEST_F(ConsoleKeys, BufferHoldsFifteenKeys) {
  // Twenty pushes, 'A' to 'T', overfill the buffer: the first fifteen, up to 'O', stay, and the
  // later five are dropped without overwriting them.
  for (int i = 0; i < 20; ++i) PushKey(static_cast<uint8_t>('A' + i), 0x1E);
  std::string got;
  for (int i = 0; i < 15; ++i) got += ReadKey();
  EXPECT_EQ(got, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(KeyboardBufferHead(), KeyboardBufferTail());
}

TEST_F(ConsoleKeys, KeyPressedLetsMachineTimePass) {
  const MachineTicks before = Now();
  EXPECT_FALSE(KeyPressed());  // headless without a script: nothing typed yet
  EXPECT_GT(Now(), before);
}

TEST_F(ConsoleKeys, DelayWaitsMachineTime) {
  const MachineTicks before = Now();
  Delay(1000);
  EXPECT_GE(Now() - before, MillisecondsToTicks(1000));
  // Delay may overshoot its request, but by less than 20 ms.
  EXPECT_LT(Now() - before, MillisecondsToTicks(1020));
}

}  // namespace
}  // namespace platform
