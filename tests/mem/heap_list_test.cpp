// DataMemory and the extra DOS blocks: order of use, routing of frees by
// address, sums, and what AddDosBlocks claims from DOS.
#include <gtest/gtest.h>

#include "mem/heap.h"
#include "platform/dos/memory.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/support/scratch_drive.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint32_t MainHeapBytes = 1u << 20;

void* Take(mem::Heap& heap, uint16_t size) {
  void* p = nullptr;
  heap.GetMem(p, size);
  return p;
}

// A machine whose DOS has `conventional_kb` free below A000h, the given
// upper memory blocks and no host block.
void StartMachine(uint32_t conventional_kb, std::vector<uint32_t> umb_kb) {
  platform::MachineSettings settings = fixtures::HeadlessSettings(MainHeapBytes);
  settings.dos_free_kb = conventional_kb;
  settings.umb_kb = std::move(umb_kb);
  settings.host_block_mb = 0;
  fixtures::StartHeadless(settings, fixtures::MachineParts::CoreOnly);
  mem::RestartMemory(MainHeapBytes);
}

TEST(HeapList, AddDosBlocksTakesLargestFirstUntilDosIsEmpty) {
  StartMachine(100, {60});
  mem::LinkMemoryLists();
  mem::AddDosBlocks();
  const auto& blocks = mem::ExtraHeaps().Items();
  ASSERT_EQ(blocks.size(), 2u);
  // DOS gives its largest free block each time: conventional first, then
  // the upper memory block (linked in only for the call).
  const auto* first = static_cast<mem::DosBlockHeap*>(blocks[0]);
  const auto* second = static_cast<mem::DosBlockHeap*>(blocks[1]);
  EXPECT_LT(first->Block().segment, 0xA000);
  EXPECT_GE(second->Block().segment, 0xC800);
  EXPECT_GT(blocks[0]->Size(), blocks[1]->Size());
  EXPECT_NEAR(blocks[0]->Size(), 100 * 1024, 1024);
  EXPECT_NEAR(blocks[1]->Size(), 60 * 1024, 1024);
  EXPECT_EQ(platform::DosGetUmbLink(), 0);  // the link state is put back
  // DataMemory: the extra heaps, then the main heap.
  ASSERT_EQ(mem::DataMemory().Items().size(), 2u);
  EXPECT_EQ(mem::DataMemory().Items()[0], &mem::ExtraHeaps());
  EXPECT_EQ(mem::DataMemory().Items()[1], &mem::ObjectMemory());
  EXPECT_EQ(mem::DataMemory().Size(),
            blocks[0]->Size() + blocks[1]->Size() + mem::ObjectMemory().Size());
}

TEST(HeapList, WithoutDosMemoryOnlyTheMainHeapServes) {
  StartMachine(0, {});
  mem::LinkMemoryLists();
  mem::AddDosBlocks();
  EXPECT_TRUE(mem::ExtraHeaps().Items().empty());
  void* p = Take(mem::DataMemory(), 1000);
  EXPECT_TRUE(mem::ObjectMemory().Contains(p));
  mem::DataMemory().FreeMem(p, 1000);
}

// Blocks come from the extra heaps first; each free goes back to the region
// that holds the block even though ObjectMemory also sits in the list.
TEST(HeapList, FreesAreRoutedByAddress) {
  StartMachine(100, {60});
  mem::LinkMemoryLists();
  mem::AddDosBlocks();
  mem::Heap* conventional = mem::ExtraHeaps().Items()[0];
  mem::Heap* upper = mem::ExtraHeaps().Items()[1];
  const uint32_t upper_free = upper->MemAvail();
  const uint32_t main_free = mem::ObjectMemory().MemAvail();

  void* a = Take(mem::DataMemory(), mem::MaxBlockBytes);  // conventional: 100 KB
  void* b = Take(mem::DataMemory(), mem::MaxBlockBytes);  // upper: 60 KB is too small
  ASSERT_TRUE(conventional->Contains(a));
  EXPECT_TRUE(mem::ObjectMemory().Contains(b));
  void* c = Take(mem::DataMemory(), 40000);  // conventional's rest is too small
  ASSERT_TRUE(upper->Contains(c));
  EXPECT_EQ(upper->MemAvail(), upper_free - 40000);
  EXPECT_EQ(mem::DataMemory().MaxAvail(), mem::ObjectMemory().MaxAvail());

  mem::DataMemory().FreeMem(c, 40000);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(upper->MemAvail(), upper_free);
  EXPECT_EQ(mem::ObjectMemory().MemAvail(), main_free - mem::MaxBlockBytes);
  mem::DataMemory().FreeMem(b, mem::MaxBlockBytes);
  EXPECT_EQ(mem::ObjectMemory().MemAvail(), main_free);
  mem::DataMemory().FreeMem(a, mem::MaxBlockBytes);
  EXPECT_EQ(conventional->MemAvail(), conventional->Size());
}

TEST(HeapList, BlockNoItemHoldsIsDroppedSilently) {
  StartMachine(100, {});
  mem::LinkMemoryLists();
  uint8_t outside[16];
  void* p = outside;
  testing::internal::CaptureStdout();
  mem::DataMemory().FreeMem(p, 16);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(p, nullptr);
}

TEST(HeapList, SumsAndLargestOverItems) {
  StartMachine(0, {});
  alignas(16) static uint8_t one[4096], two[8192];
  mem::Heap a(one, sizeof one), b(two, sizeof two);
  mem::HeapList list;
  list.Insert(&a);
  list.Insert(&b);
  EXPECT_EQ(list.Size(), 4096u + 8192u);
  void* p = Take(list, 3000);
  EXPECT_TRUE(a.Contains(p));
  EXPECT_EQ(list.MemAvail(), 4096u + 8192u - 3000);
  EXPECT_EQ(list.MaxAvail(), 8192u);
  list.Remove(&a);
  EXPECT_FALSE(list.Contains(p));
  a.FreeMem(p, 3000);
}

}  // namespace
