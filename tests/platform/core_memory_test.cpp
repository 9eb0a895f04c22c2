// The address space: pointers, the BIOS data area, the keyboard buffer, the
// video window mapper and far routines.
#include <vector>

#include "platform/address_space.h"
#include "platform/internal/host_hooks.h"
#include "platform/registers.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::FarPointer;
using platform::RealPointer;

using AddressSpaceTest = CoreTest;

TEST_F(AddressSpaceTest, SegmentOffsetPairsNameLinearBytes) {
  // The linear address is segment * 16 + offset: 400h + 6Ch = 46Ch.
  EXPECT_EQ(RealPointer(0x40, 0x6C), RealPointer(0, 0x46C));
  EXPECT_EQ(RealPointer(0x1234, 0x10), RealPointer(0x1235, 0));
  FarPointer p;
  ASSERT_TRUE(platform::ToFarPointer(RealPointer(0x1234, 0x5678), p));
  EXPECT_EQ(p.segment, 0x179B);  // 12340h + 5678h = 179B8h
  EXPECT_EQ(p.offset, 0x8);
  int host_variable;
  // A variable on the host's stack lies outside the emulated memory, so it has no far pointer and
  // the conversion must say so.
  EXPECT_FALSE(platform::ToFarPointer(&host_variable, p));
}

uint8_t window_byte;
// Ignores its arguments and always gives the same byte, so comparing pointers shows whether an
// address went through the mapper.
uint8_t* MapWindow(uint16_t, uint16_t) { return &window_byte; }

TEST_F(AddressSpaceTest, VideoWindowsGoThroughTheMapperButTextMemoryDoesNot) {
  uint8_t* const plain_a000 = RealPointer(0xA000, 0);
  platform::SetVideoWindowMapper(MapWindow);
  EXPECT_EQ(RealPointer(0xA000, 0x1234), &window_byte);
  // B7FFh:000Fh is linear B7FFFh, the last byte before text memory at B8000h.
  EXPECT_EQ(RealPointer(0xB7FF, 0x000F), &window_byte);
  // 9FFFh:0010h is linear A0000h, the first byte of the window, though its segment lies below it.
  // With offset 0Fh, checked further down, it is still one byte short.
  EXPECT_EQ(RealPointer(0x9FFF, 0x0010), &window_byte) << "decided by linear address";
  EXPECT_NE(RealPointer(0xB800, 0), &window_byte);
  EXPECT_NE(RealPointer(0x9FFF, 0x000F), &window_byte);
  platform::SetVideoWindowMapper(nullptr);
  EXPECT_EQ(RealPointer(0xA000, 0), plain_a000);
}

TEST_F(AddressSpaceTest, KeyboardRingHoldsFifteenKeysInOrder) {
  EXPECT_EQ(platform::KeyboardBufferHead(), 0x1E);
  EXPECT_EQ(platform::KeyboardBufferTail(), 0x1E);
  // The ring has 16 two-byte slots from 1Eh on. Equal head and tail mean empty, so a sixteenth key
  // would make a full ring look empty and is refused.
  for (uint16_t k = 1; k <= 15; ++k) ASSERT_TRUE(platform::BiosKeyboardPush(k)) << k;
  EXPECT_FALSE(platform::BiosKeyboardPush(16)) << "one slot stays free";
  // Fifteen keys of two bytes: 1Eh + 1Eh = 3Ch, the last slot.
  EXPECT_EQ(platform::KeyboardBufferTail(), 0x3C);
  uint16_t key = 0;
  ASSERT_TRUE(platform::BiosKeyboardPeek(key));
  EXPECT_EQ(key, 1);
  for (uint16_t k = 1; k <= 15; ++k) {
    ASSERT_TRUE(platform::BiosKeyboardPop(key));
    EXPECT_EQ(key, k);
  }
  EXPECT_FALSE(platform::BiosKeyboardPop(key));
  EXPECT_EQ(platform::KeyboardBufferHead(), 0x3C);
}

TEST_F(AddressSpaceTest, KeyboardRingWrapsAndLivesInTheBiosDataArea) {
  uint16_t key;
  for (int i = 0; i < 20; ++i) {  // walk head and tail past the end twice over
    ASSERT_TRUE(platform::BiosKeyboardPush(0x1C0D));
    ASSERT_TRUE(platform::BiosKeyboardPop(key));
  }
  // Twenty steps through 16 slots end 4 slots in: 1Eh + 8 = 26h.
  EXPECT_EQ(platform::KeyboardBufferHead(), 0x1E + (20 % 16) * 2);
  ASSERT_TRUE(platform::BiosKeyboardPush(0x011B));  // Esc
  // The ring was empty before the push, so the new key is at the head. Its low byte is the
  // character and its high byte the scan code.
  const uint16_t tail_slot = platform::KeyboardBufferHead();
  EXPECT_EQ(RealPointer(0x40, tail_slot)[0], 0x1B);
  EXPECT_EQ(RealPointer(0x40, tail_slot)[1], 0x01);
  EXPECT_NE(platform::KeyboardBufferHead(), platform::KeyboardBufferTail());
}

TEST_F(AddressSpaceTest, HeadOutsideTheRingCountsAsEmpty) {
  // The accessor returns a reference into the BIOS data area, so a program can store any value
  // there. The pop must refuse it, and the following push must leave a ring that works again.
  platform::KeyboardBufferHead() = 0x1234;
  uint16_t key;
  EXPECT_FALSE(platform::BiosKeyboardPop(key));
  EXPECT_TRUE(platform::BiosKeyboardPush(7));
  EXPECT_TRUE(platform::BiosKeyboardPop(key));
  EXPECT_EQ(key, 7);
}

void DoubleAx(platform::Registers& regs) { regs.ax = static_cast<uint16_t>(regs.ax * 2); }
void ClearBx(platform::Registers& regs) { regs.bx = 0; }

TEST_F(AddressSpaceTest, FarRoutinesHaveRomAddressesAndAreCalledThroughThem) {
  const FarPointer entry = platform::RegisterFarRoutine(DoubleAx);
  EXPECT_EQ(entry.segment, 0xF000);
  // Registering the same routine twice gives the same address, so callers need not remember
  // whether they have done it.
  EXPECT_EQ(platform::RegisterFarRoutine(DoubleAx).Linear(), entry.Linear());
  const FarPointer other = platform::RegisterFarRoutine(ClearBx);
  EXPECT_NE(other.Linear(), entry.Linear());

  platform::Registers regs;
  regs.ax = 21;
  regs.bx = 5;
  platform::CallFar(entry, regs);
  EXPECT_EQ(regs.ax, 42);
  // One segment up is 16 bytes, taken off the offset again. This needs an offset of at least 10h;
  // a smaller one would wrap around and name another address.
  platform::CallFar(
      {static_cast<uint16_t>(entry.segment + 1), static_cast<uint16_t>(entry.offset - 16)},
      regs);  // the same linear address
  EXPECT_EQ(regs.ax, 84);
  // One byte past an entry is not an entry. AX and BX together show that neither routine ran.
  platform::CallFar({0xF000, static_cast<uint16_t>(entry.offset + 1)}, regs);
  platform::CallFar({0x1234, 0}, regs);
  EXPECT_EQ(regs.ax, 84) << "unknown addresses return at once";
  EXPECT_EQ(regs.bx, 5);
}

}  // namespace
}  // namespace core_test
