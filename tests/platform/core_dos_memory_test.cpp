// DOS memory blocks: the "ask for 1,000,000 bytes, take the largest" loop,
// the register forms of 48h/49h/4Ah and the upper-memory link.
#include <vector>

#include "platform/address_space.h"
#include "platform/dos/memory.h"
#include "platform/registers.h"
#include "tests/platform/core_machine.h"

namespace core_test {
namespace {

using platform::DosBlock;

// 1,000,000 / 16 = 62500 paragraphs, more than the 40960 that lie below A000h, so conventional
// memory can never meet the request and the call reports its largest block instead.
constexpr uint32_t MillionBytes = 62500;  // paragraphs

// What the memory services do at start: with the link on, ask for a
// million bytes, take the largest block DOS reports, until it has none.
std::vector<DosBlock> TakeEveryBlock() {
  std::vector<DosBlock> blocks;
  // The link is global DOS state, so the caller's value is kept and put back after the loop.
  const uint8_t saved_link = platform::DosGetUmbLink();
  platform::DosSetUmbLink(1);
  for (;;) {
    DosBlock block;
    uint32_t largest = 0;
    // The first call is meant to fail and fill in `largest`; the second then asks for exactly that
    // size. The && ends the loop only when both fail.
    if (platform::DosAllocate(MillionBytes, block, largest) != 0 &&
        platform::DosAllocate(largest, block, largest) != 0) {
      break;
    }
    // A grant of zero bytes also means that nothing is left; without this check, empty blocks
    // would be collected up to the cap below.
    if (block.bytes == 0) break;
    blocks.push_back(block);
    if (blocks.size() > 10) break;  // a loop that never ends is a failure, not a hang
  }
  platform::DosSetUmbLink(saved_link);
  return blocks;
}

// One memory layout and the blocks the loop must get from it. A size of 0 or an empty list leaves
// that kind of memory out.
struct LoopCase {
  const char* name;
  uint32_t free_kb;
  std::vector<uint32_t> umb_kb;
  uint32_t host_mb;
  // In bytes, after the header is taken off: 400 KB is 25600 paragraphs, so its block has 25599 *
  // 16 = 409584 bytes. The host block has no header and counts in full.
  std::vector<uint32_t> expected_bytes;  // in the order handed out
};

// Serves the parameterised test and the plain ones below. The plain ones run on the default layout
// and have no parameter, so they must not call GetParam.
class DosMemoryLoopTest : public CoreTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(DosMemoryLoopTest, LargestFirstThenNothing) {
  platform::MachineSettings settings = VirtualSettings();
  settings.dos_free_kb = GetParam().free_kb;
  settings.umb_kb = GetParam().umb_kb;
  settings.host_block_mb = GetParam().host_mb;
  // SetUp has already started a core with the default layout; this starts it again with the one
  // under test.
  Fresh(settings);
  const std::vector<DosBlock> blocks = TakeEveryBlock();
  std::vector<uint32_t> sizes;
  for (const DosBlock& b : blocks) sizes.push_back(b.bytes);
  EXPECT_EQ(sizes, GetParam().expected_bytes);
  for (const DosBlock& b : blocks) {
    // Segment 0 marks the host block, which has no real-mode address to compare with.
    if (b.segment == 0) continue;
    EXPECT_EQ(b.data, platform::RealPointer(b.segment, 0));
  }
  EXPECT_EQ(platform::DosGetUmbLink(), 0) << "the link state is put back";
}

// Each arena gives one block of its size less the header paragraph.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DosMemoryLoopTest,
    ::testing::Values(
        LoopCase{
            "Default", 400, {64, 32}, 64, {64u << 20, (400 * 64 - 1) * 16, 4095 * 16, 2047 * 16}},
        LoopCase{"ConventionalAndUpper", 100, {60}, 0, {(100 * 64 - 1) * 16, (60 * 64 - 1) * 16}},
        LoopCase{"UpperLargerThanConventional", 32, {16, 96}, 0, {6143 * 16, 2047 * 16, 1023 * 16}},
        LoopCase{"Nothing", 0, {}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DosMemoryLoopTest, FreedBlocksCanBeTakenAgain) {
  std::vector<DosBlock> blocks = TakeEveryBlock();
  // The default layout gives the host block, the conventional block and two upper ones, in that
  // order; blocks[1] below is therefore the conventional one.
  ASSERT_EQ(blocks.size(), 4u);
  for (const DosBlock& b : blocks) EXPECT_EQ(platform::DosFree(b), 0);
  EXPECT_EQ(platform::DosFree(blocks[1]), 9) << "freed twice";
  EXPECT_EQ(TakeEveryBlock().size(), 4u);
}

// Issues INT 21h with the function in AH and the subfunction in AL. It returns the registers as
// the call left them, so callers can check carry first and then the error code in AX.
platform::Registers Dos(uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
  platform::Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.es = es;
  platform::CallInt(0x21, regs);
  return regs;
}

TEST_F(DosMemoryLoopTest, RegisterFormsServeTheOneMegabyteSpaceOnly) {
  // FFFFh paragraphs is more than the address space can hold, the usual way to ask for the largest
  // free size. Error 8 is "insufficient memory", and BX then holds the size.
  platform::Registers r = Dos(0x4800, 0xFFFF);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 8);
  EXPECT_EQ(r.bx, 400 * 64 - 1) << "the host block is not offered to BX";

  r = Dos(0x4800, 0x100);
  ASSERT_FALSE(r.carry);
  const uint16_t first = r.ax;
  // A000h - 6400h = 3C00h is where free memory starts. The header takes that paragraph, so the
  // block begins at 3C01h.
  EXPECT_EQ(first, 0xA000 - 400 * 64 + 1) << "first fit from the bottom of free memory";
  r = Dos(0x4800, 0x100);
  ASSERT_FALSE(r.carry);
  // 100h paragraphs of data and one header: 3C01h + 101h = 3D02h.
  EXPECT_EQ(r.ax, first + 0x101) << "the next block follows its header paragraph";

  r = Dos(0x4900, 0, first);
  EXPECT_FALSE(r.carry);
  r = Dos(0x4900, 0, first);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 9);
}

TEST_F(DosMemoryLoopTest, ResizeShrinksAndGrowsIntoFreeSpace) {
  const uint16_t block = Dos(0x4800, 0x200).ax;
  const uint16_t fence = Dos(0x4800, 0x10).ax;  // a used block right after it
  ASSERT_EQ(fence, block + 0x201);
  // The block keeps paragraphs 0 to 7Fh. The new header goes to 80h, and 81h to 1FFh become free:
  // 17Fh paragraphs, exactly what the next call asks for.
  EXPECT_FALSE(Dos(0x4A00, 0x80, block).carry);
  platform::Registers r = Dos(0x4800, 0x17F);
  EXPECT_EQ(r.ax, block + 0x81) << "the cut-off part, less its header, is free again";
  // Growing needs the space right behind the block to be free, so the block just taken there is
  // given back first.
  EXPECT_FALSE(Dos(0x4900, 0, r.ax).carry);

  // One paragraph more than fits: 80h kept + 1 header + 17Fh free = 200h, and the next paragraph
  // is the fence's header.
  r = Dos(0x4A00, 0x201, block);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 8);
  EXPECT_EQ(r.bx, 0x200) << "what it could grow to";
  EXPECT_FALSE(Dos(0x4A00, 0x200, block).carry);
  // The new block lands behind the fence: its 10h paragraphs, then one header.
  EXPECT_EQ(Dos(0x4800, 0x10).ax, fence + 0x11) << "nothing left between block and fence";

  r = Dos(0x4A00, 0x10, static_cast<uint16_t>(fence + 1));
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 9) << "not a block";
}

TEST_F(DosMemoryLoopTest, UpperMemoryOnlyWhileLinked) {
  platform::Registers r = Dos(0x5802);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.al(), 0);
  r = Dos(0x4800, 0xFFFF);
  EXPECT_EQ(r.bx, 400 * 64 - 1);
  // With conventional memory used up, a later success can only come from upper memory.
  ASSERT_FALSE(Dos(0x4800, 400 * 64 - 1).carry);  // conventional memory used up
  EXPECT_TRUE(Dos(0x4800, 0x10).carry);

  // The memory services' pattern: save the link, link, allocate, restore.
  const uint8_t saved = Dos(0x5802).al();
  EXPECT_FALSE(Dos(0x5803, 1).carry);
  r = Dos(0x4800, 0x10);
  ASSERT_FALSE(r.carry);
  const uint16_t upper = r.ax;
  // The upper area starts at C800h, and its header takes the first paragraph.
  EXPECT_EQ(upper, 0xC801);
  EXPECT_FALSE(Dos(0x5803, saved).carry);
  EXPECT_EQ(Dos(0x5802).al(), 0);
  EXPECT_EQ(platform::DosGetUmbLink(), 0);
  EXPECT_TRUE(Dos(0x4800, 0x10).carry) << "unlinked again";
  EXPECT_FALSE(Dos(0x4900, 0, upper).carry) << "a block can be freed whatever the link";

  // Only 0 and 1 are link states; another value gives error 1, "invalid function".
  r = Dos(0x5803, 2);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 1);
}

TEST_F(DosMemoryLoopTest, HostBlockIsHandedOutWholeOnly) {
  DosBlock block;
  uint32_t largest = 0;
  // 1 << 20 paragraphs are 16 MB. The host block has 64 MB, yet it is not split, so the call fails
  // and reports all 64 << 16 paragraphs.
  EXPECT_EQ(platform::DosAllocate(1u << 20, block, largest), 8);
  EXPECT_EQ(largest, 64u << 16);
  ASSERT_EQ(platform::DosAllocate(largest, block, largest), 0);
  EXPECT_EQ(block.segment, 0);
  EXPECT_EQ(block.bytes, 64u << 20);
  block.data[0] = 1;
  block.data[block.bytes - 1] = 2;  // the whole block is there
  EXPECT_EQ(platform::DosAllocate(64u << 16, block, largest), 8);
  EXPECT_EQ(largest, 400u * 64 - 1) << "gone: conventional memory is now the largest";
}

}  // namespace
}  // namespace core_test
