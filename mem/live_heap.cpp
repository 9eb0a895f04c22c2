#include "mem/live_heap.h"

#include <cstring>

namespace mem {
namespace {

constexpr uint32_t EndOfList = 0xFFFFFFFFu;

struct FreeNode {
  uint32_t next;  // offset of the next free block from Start, or EndOfList
  uint32_t size;  // bytes, a multiple of the granule
};
static_assert(sizeof(FreeNode) == Granule, "a free-list node fills one granule");

HeapState live;
// Never freed: the main heap lasts as long as the process.
uint8_t* main_arena = nullptr;

FreeNode ReadNode(const uint8_t* at) {
  FreeNode node;
  std::memcpy(&node, at, sizeof node);
  return node;
}

void WriteNode(uint8_t* at, FreeNode node) { std::memcpy(at, &node, sizeof node); }

bool ListEmpty() { return live.FreeList == live.Top || live.FreeList == nullptr; }

uint8_t* NodeAt(uint32_t offset) { return offset == EndOfList ? nullptr : live.Start + offset; }
uint32_t OffsetOf(const uint8_t* p) {
  return p == nullptr ? EndOfList : static_cast<uint32_t>(p - live.Start);
}

// Links `next` after `prev` (nil prev: as the head).
void Link(uint8_t* prev, uint8_t* node) {
  if (prev == nullptr) {
    live.FreeList = node == nullptr ? live.Top : node;
  } else {
    FreeNode p = ReadNode(prev);
    p.next = OffsetOf(node);
    WriteNode(prev, p);
  }
}

}  // namespace

HeapState& LiveHeap() { return live; }

void* LiveGetMem(uint32_t size) {
  if (live.Start == nullptr) return nullptr;
  const uint32_t want = RoundToGranule(size == 0 ? 1 : size);
  // First fit in the free list; the block is taken from its low end.
  uint8_t* prev = nullptr;
  for (uint8_t* at = ListEmpty() ? nullptr : live.FreeList; at != nullptr;) {
    const FreeNode node = ReadNode(at);
    if (node.size >= want) {
      uint8_t* rest = nullptr;
      if (node.size > want) {
        rest = at + want;
        WriteNode(rest, FreeNode{node.next, node.size - want});
      } else {
        rest = NodeAt(node.next);
      }
      Link(prev, rest);
      return at;
    }
    prev = at;
    at = NodeAt(node.next);
  }
  if (static_cast<uint32_t>(live.End - live.Top) < want) return nullptr;
  uint8_t* block = live.Top;
  const bool was_empty = ListEmpty();
  live.Top += want;
  if (was_empty) live.FreeList = live.Top;
  return block;
}

void LiveFreeMem(void* p, uint32_t size) {
  if (p == nullptr || live.Start == nullptr) return;
  auto* block = static_cast<uint8_t*>(p);
  uint32_t bytes = RoundToGranule(size == 0 ? 1 : size);
  // Find the neighbours in address order.
  uint8_t* prev = nullptr;
  uint8_t* next = ListEmpty() ? nullptr : live.FreeList;
  while (next != nullptr && next < block) {
    prev = next;
    next = NodeAt(ReadNode(next).next);
  }
  if (next != nullptr && block + bytes == next) {
    const FreeNode merged = ReadNode(next);
    bytes += merged.size;
    next = NodeAt(merged.next);
  }
  uint8_t* start = block;
  if (prev != nullptr) {
    const FreeNode before = ReadNode(prev);
    if (prev + before.size == block) {
      start = prev;
      bytes += before.size;
      // Find prev's predecessor again: walk from the head.
      uint8_t* walk = live.FreeList;
      prev = nullptr;
      while (walk != start) {
        prev = walk;
        walk = NodeAt(ReadNode(walk).next);
      }
    }
  }
  if (start + bytes == live.Top) {
    // The block reaches the top: give it back to the unused part.
    live.Top = start;
    Link(prev, nullptr);
    if (prev == nullptr) live.FreeList = live.Top;
    return;
  }
  WriteNode(start, FreeNode{OffsetOf(next), bytes});
  Link(prev, start);
}

uint32_t LiveMemAvail() {
  if (live.Start == nullptr) return 0;
  uint32_t total = static_cast<uint32_t>(live.End - live.Top);
  for (uint8_t* at = ListEmpty() ? nullptr : live.FreeList; at != nullptr;) {
    const FreeNode node = ReadNode(at);
    total += node.size;
    at = NodeAt(node.next);
  }
  return total;
}

uint32_t LiveMaxAvail() {
  if (live.Start == nullptr) return 0;
  uint32_t largest = static_cast<uint32_t>(live.End - live.Top);
  for (uint8_t* at = ListEmpty() ? nullptr : live.FreeList; at != nullptr;) {
    const FreeNode node = ReadNode(at);
    if (node.size > largest) largest = node.size;
    at = NodeAt(node.next);
  }
  return largest;
}

void StartMainHeap(uint32_t bytes) {
  const uint32_t usable = bytes & ~(Granule * 2 - 1);
  delete[] main_arena;
  main_arena = new uint8_t[usable + 16];
  // Paragraph-align the region as DOS would place it.
  auto base = reinterpret_cast<uintptr_t>(main_arena);
  auto* start = reinterpret_cast<uint8_t*>((base + 15) & ~uintptr_t{15});
  live = HeapState{start, start, start + usable, start};
  std::memset(start, 0, usable >= Granule ? Granule : usable);
}

bool MainHeapStarted() { return main_arena != nullptr; }

}  // namespace mem
