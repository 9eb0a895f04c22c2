/*
 * Runs one allocator over many regions by swapping four pointers in and out of a single live
 * state. Between operations the main heap's pointers are the live ones; an operation on another
 * heap saves them, loads its own, calls the allocator and swaps back. ObjectMemoryScope stretches
 * that swap over a whole scope. Strings go through the same GetMem and FreeMem.
 */
#include "mem/heap.h"

#include <cstring>

#include "mem/far_address.h"
#include "mem/live_heap.h"
#include "platform/cpu.h"
#include "platform/dos/console.h"

namespace mem {

Heap::Heap() = default;

Heap::Heap(void* start, uint32_t size_bytes) { InitRegion(start, size_bytes); }

Heap::~Heap() { RegionStart = RegionTop = RegionEnd = FreeList = nullptr; }

void Heap::InitRegion(void* start, uint32_t size_bytes) {
  if (size_bytes == 0) return;
  // Host memory has no segments: a paragraph is 16 bytes of host address.
  const auto first = reinterpret_cast<uintptr_t>(start);
  // Both ends round inward to 16 bytes: 100 bytes at 0x1009 become 0x1010 to 0x1060, 80 bytes. If
  // no whole paragraph is left, the heap stays empty.
  const uintptr_t end = (first + size_bytes) & ~uintptr_t{15};
  const uintptr_t aligned = (first + 15) & ~uintptr_t{15};
  if (aligned >= end) return;
  RegionStart = RegionTop = FreeList = reinterpret_cast<uint8_t*>(aligned);
  RegionEnd = reinterpret_cast<uint8_t*>(end);
  std::memset(RegionStart, 0, end - aligned >= Granule ? Granule : end - aligned);
}

// The mouse handler allocates from the main heap at interrupt time, so every
// swap of the live state runs with interrupts disabled: no handler can find
// another region's pointers live.
void Heap::GetMem(void*& p, uint16_t size) {
  platform::InterruptsDisabled guard;
  Activate();
  p = size > LiveMaxAvail() ? nullptr : LiveGetMem(size);
  Deactivate();
}

void Heap::FreeMem(void*& p, uint16_t size) {
  if (p == nullptr) return;
  if (!Contains(p)) {
    platform::WriteLn("Bad FreeMem: " + FormatFarAddress(p));
    return;
  }
  platform::InterruptsDisabled guard;
  Activate();
  LiveFreeMem(p, size);
  p = nullptr;
  Deactivate();
}

uint32_t Heap::MemAvail() {
  platform::InterruptsDisabled guard;
  Activate();
  const uint32_t bytes = LiveMemAvail();
  Deactivate();
  return bytes;
}

uint32_t Heap::MaxAvail() {
  platform::InterruptsDisabled guard;
  Activate();
  const uint32_t bytes = LiveMaxAvail();
  Deactivate();
  return bytes;
}

uint32_t Heap::Size() {
  platform::InterruptsDisabled guard;
  Activate();
  const auto bytes = static_cast<uint32_t>(RegionEnd - RegionStart);
  Deactivate();
  return bytes;
}

void Heap::Select() { LiveHeap() = HeapState{RegionStart, RegionTop, RegionEnd, FreeList}; }

void Heap::Store() {
  const HeapState& live = LiveHeap();
  RegionStart = live.Start;
  RegionTop = live.Top;
  RegionEnd = live.End;
  FreeList = live.FreeList;
}

void Heap::Activate() {
  if (this == &ObjectMemory()) return;
  // The main heap's latest pointers exist only in the live state, so they are saved before Select
  // overwrites them.
  ObjectMemory().Store();
  Select();
}

void Heap::Deactivate() {
  // Store comes first, because Select would wipe out the Top and FreeList the operation has just
  // moved.
  Store();
  if (this != &ObjectMemory()) ObjectMemory().Select();
}

bool Heap::Contains(const void* p) const {
  const auto* byte = static_cast<const uint8_t*>(p);
  return RegionStart != nullptr && byte >= RegionStart && byte < RegionEnd;
}

ObjectMemoryScope::ObjectMemoryScope(Heap& heap) : heap_(heap) {
  Heap& main = ObjectMemory();
  main.Store();
  saved_[0] = main.RegionStart;
  saved_[1] = main.RegionTop;
  saved_[2] = main.RegionEnd;
  saved_[3] = main.FreeList;
  heap_.Select();
  main.Store();  // the main heap's object now describes heap_ (FreeMem checks against it)
}

ObjectMemoryScope::~ObjectMemoryScope() {
  Heap& main = ObjectMemory();
  // heap_ keeps what was taken or freed inside the scope; only then may the main heap's pointers
  // replace the live ones. guard_ is destroyed after this body, so the swap back is covered too.
  heap_.Store();
  main.RegionStart = saved_[0];
  main.RegionTop = saved_[1];
  main.RegionEnd = saved_[2];
  main.FreeList = saved_[3];
  main.Select();
}

uint8_t* Heap::NewStr(const std::string& s) {
  // The length must fit one byte: 300 characters are cut to 255 and take a 256-byte block.
  const size_t length = s.size() > 255 ? 255 : s.size();
  void* block = nullptr;
  GetMem(block, static_cast<uint16_t>(length + 1));
  if (block == nullptr) return nullptr;
  auto* text = static_cast<uint8_t*>(block);
  text[0] = static_cast<uint8_t>(length);
  std::memcpy(text + 1, s.data(), length);
  return text;
}

void Heap::DisposeStr(uint8_t*& p) {
  if (p == nullptr) return;
  void* block = p;
  // The size comes from the length byte, so that byte must not change while the string lives:
  // length 5 frees the 6 bytes NewStr asked for.
  FreeMem(block, static_cast<uint16_t>(p[0] + 1));
  p = static_cast<uint8_t*>(block);
}

}  // namespace mem
