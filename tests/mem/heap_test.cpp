// A Heap over one region: first fit, coalescing, block limits, strings and
// the "Bad FreeMem: " report.
#include "mem/heap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "platform/address_space.h"
#include "tests/support/scratch_drive.h"

namespace {

constexpr uint32_t RegionBytes = 200000;

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::StartTestMachine(1u << 20); }

  alignas(16) static inline uint8_t storage_[RegionBytes];
};

void* Take(mem::Heap& heap, uint16_t size) {
  void* p = nullptr;
  heap.GetMem(p, size);
  return p;
}

TEST_F(HeapTest, RegionIsParagraphAlignedAndEmpty) {
  mem::Heap heap(storage_ + 3, 1000);  // start rounds up, end rounds down
  EXPECT_EQ(heap.RegionStart, storage_ + 16);
  EXPECT_EQ(heap.RegionEnd, storage_ + 992);  // 3 + 1000 rounded down to 16
  EXPECT_EQ(heap.Size(), 976u);
  EXPECT_EQ(heap.MemAvail(), 976u);
  EXPECT_EQ(heap.MaxAvail(), 976u);
  mem::Heap empty;
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(Take(empty, 8), nullptr);
}

TEST_F(HeapTest, FreesCoalesceIntoOneBlock) {
  mem::Heap heap(storage_, 4096);
  void* a = Take(heap, 100);  // 104 with the granule
  void* b = Take(heap, 200);
  void* c = Take(heap, 300);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 104);
  EXPECT_EQ(heap.MemAvail(), 4096u - 104 - 200 - 304);

  heap.FreeMem(a, 100);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(heap.MaxAvail(), 4096u - 104 - 200 - 304);  // the hole is smaller than the top
  heap.FreeMem(b, 200);
  EXPECT_EQ(heap.MemAvail(), 4096u - 304);
  // First fit: a 250-byte block goes into the merged 304-byte hole at the start.
  void* d = Take(heap, 250);
  EXPECT_EQ(d, static_cast<void*>(storage_));
  heap.FreeMem(d, 250);
  heap.FreeMem(c, 300);  // reaches the top: everything is one free run again
  EXPECT_EQ(heap.MemAvail(), 4096u);
  EXPECT_EQ(heap.MaxAvail(), 4096u);
}

TEST_F(HeapTest, RefusesWhatDoesNotFitAndServesTheLargestBlock) {
  mem::Heap heap(storage_, RegionBytes);
  std::vector<void*> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(Take(heap, mem::MaxBlockBytes));
  for (void* p : blocks) ASSERT_NE(p, nullptr);
  const uint32_t left = heap.MaxAvail();
  EXPECT_EQ(left, heap.Size() - 3 * mem::MaxBlockBytes);
  EXPECT_EQ(Take(heap, static_cast<uint16_t>(left + 1)), nullptr);
  EXPECT_NE(Take(heap, static_cast<uint16_t>(left)), nullptr);
  EXPECT_EQ(heap.MemAvail(), 0u);
  // A full-size block is whole: its last byte is writable and inside.
  auto* last = static_cast<uint8_t*>(blocks[2]) + mem::MaxBlockBytes - 1;
  *last = 0x5A;
  EXPECT_TRUE(heap.Contains(last));
}

// Random takes and frees in any order: blocks never overlap, MemAvail is the
// region less what is held, and freeing everything leaves one free run.
TEST_F(HeapTest, RandomTakesAndFreesKeepTheBooks) {
  mem::Heap heap(storage_, RegionBytes);
  std::mt19937 random(99);
  std::map<uint8_t*, uint32_t> held;  // block -> granule-rounded size
  uint32_t held_bytes = 0;
  for (int step = 0; step < 4000; ++step) {
    if (held.empty() || random() % 3 != 0) {
      const auto size = static_cast<uint16_t>(1 + random() % 3000);
      void* p = Take(heap, size);
      if (p == nullptr) continue;
      const uint32_t rounded = (size + 7u) & ~7u;
      auto* block = static_cast<uint8_t*>(p);
      auto next = held.lower_bound(block);
      ASSERT_TRUE(next == held.end() || block + rounded <= next->first);
      ASSERT_TRUE(next == held.begin() ||
                  std::prev(next)->first + std::prev(next)->second <= block);
      held[block] = rounded;
      held_bytes += rounded;
    } else {
      auto it = held.begin();
      std::advance(it, random() % held.size());
      void* p = it->first;
      heap.FreeMem(p, static_cast<uint16_t>(it->second));
      held_bytes -= it->second;
      held.erase(it);
    }
    ASSERT_EQ(heap.MemAvail(), heap.Size() - held_bytes) << "step " << step;
  }
  for (auto& [block, size] : held) {
    void* p = block;
    heap.FreeMem(p, static_cast<uint16_t>(size));
  }
  EXPECT_EQ(heap.MaxAvail(), heap.Size());
  EXPECT_EQ(heap.RegionTop, heap.RegionStart);
}

TEST_F(HeapTest, FreeMemOfNilDoesNothing) {
  mem::Heap heap(storage_, 4096);
  void* p = nullptr;
  testing::internal::CaptureStdout();
  heap.FreeMem(p, 16);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(heap.MemAvail(), 4096u);
}

TEST_F(HeapTest, ForeignPointerIsReportedAndKept) {
  mem::Heap heap(storage_, 4096);
  uint8_t* foreign = platform::RealPointer(0x9A3C, 0x0008);
  void* p = foreign;
  testing::internal::CaptureStdout();
  heap.FreeMem(p, 16);
  // The line end is the console's (CR LF on DOS, LF on the host terminal).
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::MatchesRegex("Bad FreeMem: 9A3C:0008\r?\n"));
  EXPECT_EQ(p, foreign);
}

TEST_F(HeapTest, HostPointerIsShownByItsPlaceInItsRegion) {
  mem::Heap owner(storage_, 8192);
  mem::Heap other(storage_ + 8192, 4096);
  mem::DataMemory().Insert(&owner);
  void* p = Take(owner, 0x1000);
  void* q = Take(owner, 0x10);  // at position 1000h of its region
  testing::internal::CaptureStdout();
  other.FreeMem(q, 0x10);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::MatchesRegex("Bad FreeMem: 0100:0000\r?\n"));
  mem::DataMemory().Remove(&owner);
  owner.FreeMem(p, 0x1000);
  owner.FreeMem(q, 0x10);
}

TEST_F(HeapTest, NewStrOfEmptyTakesOneByte) {
  mem::Heap heap(storage_, 4096);
  uint8_t* s = heap.NewStr("");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(heap.MemAvail(), 4096u - 8);
  heap.DisposeStr(s);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(heap.MemAvail(), 4096u);

  uint8_t* t = heap.NewStr("MOD");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t + 1), t[0]), "MOD");
  heap.DisposeStr(t);
  EXPECT_EQ(heap.MemAvail(), 4096u);
}

// The main heap keeps its live state while another region is served, so
// blocks of both stay apart.
TEST_F(HeapTest, RegionOperationsLeaveTheMainHeapLive) {
  mem::Heap& main = mem::ObjectMemory();
  const uint32_t main_free = main.MemAvail();
  mem::Heap region(storage_, 4096);
  void* r = Take(region, 64);
  void* m = Take(main, 64);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(region.Contains(m));
  EXPECT_TRUE(main.Contains(m));
  EXPECT_EQ(main.MemAvail(), main_free - 64);
  EXPECT_EQ(region.MemAvail(), 4096u - 64);
  region.FreeMem(r, 64);
  main.FreeMem(m, 64);
  EXPECT_EQ(main.MemAvail(), main_free);
}

}  // namespace
