// Internal to mem/: the run-time library's heap allocator. Its whole state
// is four pointers, and only one set of them is live at a time; a Heap
// object swaps its own set in and out around each operation.
//
// Free-list nodes live inside the region, in the first 8 bytes of each free
// block: the offset of the next free block from the region start (or
// EndOfList) and the block's size. FreeList == Top means the list is empty.
// Sizes are rounded up to the 8-byte granule; the list is kept in address
// order and neighbours are merged on free, a free block ending at Top
// lowers Top.
#pragma once
#include <cstdint>

namespace mem {

constexpr uint32_t Granule = 8;
constexpr uint32_t RoundToGranule(uint32_t size) { return (size + Granule - 1) & ~(Granule - 1); }

struct HeapState {
  uint8_t* Start = nullptr;     // first byte of the region
  uint8_t* Top = nullptr;       // top of the used part
  uint8_t* End = nullptr;       // end of the region
  uint8_t* FreeList = nullptr;  // first free block, Top when none
};

// The live allocator state.
HeapState& LiveHeap();

// Operations on the live state.
void* LiveGetMem(uint32_t size);  // nil when nothing fits
void LiveFreeMem(void* p, uint32_t size);
uint32_t LiveMemAvail();
uint32_t LiveMaxAvail();

// The run-time library's start-up: the main heap of `bytes` bytes in host
// memory becomes the live state. Every block of a former main heap is gone.
void StartMainHeap(uint32_t bytes);
bool MainHeapStarted();

}  // namespace mem
