// The DMA controllers through their ports: programming, current-count
// readback, terminal count, auto-initialise and the page wrap.
#include "platform/core/dma_controller.h"

#include "tests/platform/sb_machine.h"

namespace core_test {
namespace {

using platform::DmaChannel;
using platform::In8;
using platform::Out8;

// Writing to port 0Ch resets the byte order, so the first read is the low byte whatever was
// accessed before. The count port is 2 * channel + 1, 03h for channel 1, which holds for the first
// controller's channels 0 to 3.
uint16_t ReadCount(uint8_t channel) {
  Out8(0x0C, 0);
  const uint8_t low = In8(channel * 2 + 1);
  return static_cast<uint16_t>(low | In8(channel * 2 + 1) << 8);
}

class DmaTest : public SbTest {};

TEST_F(DmaTest, EightBitChannelTakesAddressPageCountAndMode) {
  ProgramChannel(0x2A8F0, 3500);
  const platform::DmaChannelState ch = DmaChannel(1);
  EXPECT_EQ(ch.mode, 0x58);
  EXPECT_FALSE(ch.masked);
  EXPECT_EQ(ch.page, 0x02);
  EXPECT_EQ(ch.base_address, 0xA8F0);
  // The register holds the number of transfers minus one, so 3500 bytes show as 3499.
  EXPECT_EQ(ch.base_count, 3499);
  EXPECT_EQ(ReadCount(1), 3499);
  EXPECT_EQ(platform::DmaNextAddress(1), 0x2A8F0u);
}

TEST_F(DmaTest, SixteenBitChannelAddressesWords) {
  // Channel 5, byte address 3:2000h as a word address: page bit 0 goes into
  // the address's top bit, the page register gets the page without it.
  Out8(0xD4, 0x05);
  Out8(0xD8, 0);
  Out8(0xD6, 0x59);
  Out8(0xC4, 0x00);
  Out8(0xC4, 0x90);
  Out8(0x8B, 0x02);
  Out8(0xC6, 0xFF);
  Out8(0xC6, 0x00);
  Out8(0xD4, 0x01);
  const platform::DmaChannelState ch = DmaChannel(5);
  EXPECT_EQ(ch.base_address, 0x9000);
  EXPECT_EQ(ch.base_count, 0x00FF);
  EXPECT_FALSE(ch.masked);
  // The word address is doubled and the page is put above it: 2 * 9000h = 12000h, plus 20000h for
  // page 2, gives 32000h.
  EXPECT_EQ(platform::DmaNextAddress(5), 0x32000u);
}

// Channel 1 on the card: single-cycle DSP blocks pull the bytes.
class DmaTransferTest : public DmaTest {
 protected:
  // Time constant 211 means 1000000 / (256 - 211) = 22222 bytes a second, so 130 bytes take about
  // 6 ms of the 200 ms wait. Command 14h takes the length minus one, low byte first.
  void PlayBytes(uint32_t bytes) {
    ASSERT_GT(Reset(), 0);
    Write(0xD1);
    Write(0x40);
    Write(211);
    Write(0x14);
    Write((bytes - 1) & 0xFF);
    Write((bytes - 1) >> 8);
    platform::WaitUntil(platform::Now() + platform::MillisecondsToTicks(200));
  }
};

TEST_F(DmaTransferTest, CurrentCountFollowsTheCardAndAutoInitialiseReloads) {
  ProgramChannel(0x30000, 100);
  PlayBytes(130);
  EXPECT_EQ(ReadCount(1), 99 - 30) << "130 bytes from a ring of 100";
  const platform::DmaChannelState ch = DmaChannel(1);
  EXPECT_EQ(ch.current_address, 30);
  EXPECT_FALSE(ch.masked);
  EXPECT_EQ(In8(0x08) & 0x02, 0x02) << "terminal count of channel 1";
  EXPECT_EQ(In8(0x08) & 0x02, 0) << "cleared by reading the status";
}

TEST_F(DmaTransferTest, SingleTransferMasksItselfAtTerminalCount) {
  // Mode 48h is 58h without the auto-initialise bit, 10h.
  ProgramChannel(0x30000, 100, 0x48);
  PlayBytes(130);
  const platform::DmaChannelState ch = DmaChannel(1);
  EXPECT_TRUE(ch.masked);
  // After 100 transfers the count has gone from 99 through 0 to FFFFh, and nothing reloads it.
  EXPECT_EQ(ch.current_count, 0xFFFF);
  EXPECT_TRUE(platform::CurrentSoundBlaster().stalled) << "30 bytes still due";
  ProgramChannel(0x30000, 100, 0x48);
  platform::WaitUntil(platform::Now() + platform::MillisecondsToTicks(20));
  EXPECT_FALSE(platform::CurrentSoundBlaster().playing) << "the rest came once it opened";
}

TEST_F(DmaTransferTest, AddressWrapsInsideItsPage) {
  Memory(0x1FFFF)[0] = 0x11;
  Memory(0x10000)[0] = 0x22;
  Memory(0x20000)[0] = 0x33;
  // The 16-bit address goes from FFFFh to 0000h while the page stays 1, so the second byte comes
  // from 10000h, not 20000h.
  ProgramChannel(0x1FFFF, 2, 0x48);
  PlayBytes(2);
  ASSERT_GE(levels_.size(), 3u);
  EXPECT_EQ(levels_[levels_.size() - 2].left, 0x11);
  EXPECT_EQ(levels_.back().left, 0x22) << "the page register does not count";
}

}  // namespace
}  // namespace core_test
