#include <memory>

#include "mem/heap.h"
#include "mem/live_heap.h"
#include "platform/settings.h"

namespace mem {
namespace {

// The heaps outlive every other object: songs and pictures destroyed at exit
// still give their blocks back, and the DOS blocks are released by DOS when
// the program ends, so none of these is ever destroyed.
HeapList& data_memory = *new HeapList();
HeapList* extra_heaps = nullptr;

}  // namespace

// The main heap is the run-time library's: it exists before any module
// initialisation, so ObjectMemory takes its state over on first use.
Heap& ObjectMemory() {
  static Heap& object_memory = *new Heap();
  static bool taken_over = false;
  if (!taken_over) {
    taken_over = true;
    if (!MainHeapStarted()) StartMainHeap(platform::Settings().heap_bytes);
    object_memory.Store();
  }
  return object_memory;
}

HeapList& DataMemory() { return data_memory; }

HeapList& ExtraHeaps() {
  if (extra_heaps == nullptr) extra_heaps = new HeapList();
  return *extra_heaps;
}

void InitMemory() {
  ObjectMemory().Store();
  while (!data_memory.Items().empty()) data_memory.Remove(data_memory.Items().back());
}

void LinkMemoryLists() {
  extra_heaps = new HeapList();
  data_memory.Insert(extra_heaps);
  data_memory.Insert(&ObjectMemory());
}

// DOS hands out its largest block first, so the extra heaps come largest
// first and are asked in that order.
void AddDosBlocks() {
  HeapList& extra = ExtraHeaps();
  for (;;) {
    auto block = std::make_unique<DosBlockHeap>();
    if (block->Size() == 0) break;
    extra.Insert(block.release(), true);
  }
}

void RestartMemory(uint32_t heap_bytes) {
  while (!data_memory.Items().empty()) data_memory.Remove(data_memory.Items().back());
  // The machine was reset under the old blocks: DOS no longer knows them.
  if (extra_heaps) {
    for (Heap* item : extra_heaps->Items()) {
      if (auto* block = dynamic_cast<DosBlockHeap*>(item)) block->block_ = platform::DosBlock{};
    }
    delete extra_heaps;
    extra_heaps = nullptr;
  }
  StartMainHeap(heap_bytes);
  ObjectMemory().Store();
}

}  // namespace mem
