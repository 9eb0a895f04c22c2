#include <algorithm>

#include "mem/heap.h"

namespace mem {

HeapList::HeapList() { items_.reserve(3); }

HeapList::~HeapList() {
  items_.clear();
  owned_.clear();
}

void HeapList::GetMem(void*& p, uint16_t size) {
  p = nullptr;
  for (Heap* item : items_) {
    item->GetMem(p, size);
    if (p != nullptr) return;
  }
}

// Routed by address, so a block goes back to the region it came from. A
// block no item holds is dropped without a word.
void HeapList::FreeMem(void*& p, uint16_t size) {
  if (p == nullptr) return;
  for (Heap* item : items_) {
    if (item->Contains(p)) {
      item->FreeMem(p, size);
      break;
    }
  }
  p = nullptr;
}

uint32_t HeapList::MemAvail() {
  uint32_t total = 0;
  for (Heap* item : items_) total += item->MemAvail();
  return total;
}

uint32_t HeapList::MaxAvail() {
  uint32_t largest = 0;
  for (Heap* item : items_) largest = std::max(largest, item->MaxAvail());
  return largest;
}

uint32_t HeapList::Size() {
  uint32_t total = 0;
  for (Heap* item : items_) total += item->Size();
  return total;
}

bool HeapList::Contains(const void* p) const {
  return std::any_of(items_.begin(), items_.end(),
                     [p](const Heap* item) { return item->Contains(p); });
}

void HeapList::Insert(Heap* item, bool owned) {
  items_.push_back(item);
  if (owned) owned_.emplace_back(item);
}

void HeapList::Remove(Heap* item) {
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  for (auto& held : owned_) {
    if (held.get() == item) (void)held.release();  // the caller owns it again
  }
  owned_.erase(std::remove(owned_.begin(), owned_.end(), nullptr), owned_.end());
}

}  // namespace mem
