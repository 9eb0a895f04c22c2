/*
 * Turns a host pointer into a segment:offset pair for display, trying the emulated address space
 * first, then the known heaps, then the host address itself.
 */
#include "mem/far_address.h"

#include <cstdio>

#include "mem/heap.h"

namespace mem {
namespace {

bool FindRegion(const Heap& heap, const void* p, const uint8_t*& start) {
  if (const auto* list = dynamic_cast<const HeapList*>(&heap)) {
    for (const Heap* item : list->Items()) {
      if (FindRegion(*item, p, start)) return true;
    }
    return false;
  }
  // A list's own region pointers stay nil, so start has to come from the heap inside it that holds
  // p.
  if (!heap.Contains(p)) return false;
  start = heap.RegionStart;
  return true;
}

}  // namespace

platform::FarPointer FarAddressOf(const void* p) {
  platform::FarPointer far;
  if (platform::ToFarPointer(p, far)) return far;
  const uint8_t* start = nullptr;
  uintptr_t position = reinterpret_cast<uintptr_t>(p);
  if (FindRegion(ObjectMemory(), p, start) || FindRegion(DataMemory(), p, start)) {
    position = static_cast<uintptr_t>(static_cast<const uint8_t*>(p) - start);
  }
  // Twenty bits fill the pair: position 0x12345 shows as 1234:0005, and positions from 1 MiB up
  // wrap.
  position &= 0xFFFFF;
  far.segment = static_cast<uint16_t>(position >> 4);
  far.offset = static_cast<uint16_t>(position & 0xF);
  return far;
}

std::string FormatFarAddress(const void* p) {
  const platform::FarPointer far = FarAddressOf(p);
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", far.segment, far.offset);
  return text;
}

}  // namespace mem
