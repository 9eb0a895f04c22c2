// Internal to gfx/: main-heap blocks for the row buffers, stacks and work
// lists of the default operations. The toolkit takes them from
// mem::ObjectMemory() so that MaxAvail-dependent choices (FloodFill,
// BuildSpanList, NewImage) see the memory the drawing itself uses.
#pragma once
#include <cstdint>

namespace gfx {

// Largest free block of the main heap.
uint32_t LargestFreeBlock();

// One block of the main heap, freed with its size at the end of the scope.
class HeapBlock {
 public:
  explicit HeapBlock(uint16_t size);
  ~HeapBlock();
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  uint8_t* Data() const { return static_cast<uint8_t*>(block_); }
  bool Valid() const { return block_ != nullptr; }

 private:
  void* block_ = nullptr;
  uint16_t size_;
};

}  // namespace gfx
