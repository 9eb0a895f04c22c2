// BuildSpanList and FreeSpanList: the runs of a sprite's non-key pixels,
// collected in a work list as large as the heap allows and then moved into a
// block of exactly their size.
#include "gfx/span_list.h"

#include <algorithm>
#include <cstring>

#include "gfx/graph_error.h"
#include "gfx/image.h"
#include "gfx/image_defaults.h"
#include "mem/heap.h"

namespace gfx {
namespace {

constexpr uint32_t kMaxWorkListBytes = 60010;  // header + 10000 runs

}  // namespace

SpanList* BuildSpanList(Image& image, uint16_t x0, uint16_t y0, uint16_t w, uint16_t h,
                        uint8_t key) {
  // Half of what is left beside the row buffer; a heap too small for even
  // the header reports a lack of memory and gives no list.
  uint32_t largest = LargestFreeBlock();
  uint32_t work_bytes = largest > w ? std::min(kMaxWorkListBytes, (largest - w) / 2) : 0;
  if (work_bytes < sizeof(SpanList)) {
    SetGraphError(GraphCode::NoMemory);
    return nullptr;
  }
  HeapBlock work(static_cast<uint16_t>(work_bytes));
  if (!work.Valid()) {
    SetGraphError(GraphCode::NoMemory);
    return nullptr;
  }
  auto* list = reinterpret_cast<SpanList*>(work.Data());
  *list = SpanList{x0, y0, w, h, 0};
  const uint32_t capacity = (work_bytes - sizeof(SpanList)) / sizeof(Span);
  Span* runs = list->Runs();
  {
    // The row buffer goes back before the exact block is taken, so that
    // block always fits beside the work list.
    HeapBlock row(std::max<uint16_t>(w, 1));
    if (!row.Valid()) {
      SetGraphError(GraphCode::NoMemory);
      return nullptr;
    }
    const uint8_t* pixels = row.Data();
    bool full = capacity == 0;
    for (uint16_t i = 0; i < h && !full; ++i) {
      image.GetRow(row.Data(), x0, static_cast<uint16_t>(y0 + i), w);
      uint32_t j = 0;
      while (j < w && !full) {
        while (j < w && pixels[j] == key) ++j;
        if (j == w) break;
        const uint32_t start = j;
        while (j < w && pixels[j] != key) ++j;
        runs[list->Count++] =
            Span{static_cast<uint16_t>(start), i, static_cast<uint16_t>(j - start)};
        full = list->Count == capacity;
      }
    }
    if (full) SetGraphError(GraphCode::NoMemory);
  }

  const uint32_t bytes = SpanListBytes(list->Count);
  void* result = nullptr;
  mem::ObjectMemory().GetMem(result, static_cast<uint16_t>(bytes));
  if (result == nullptr) {
    SetGraphError(GraphCode::NoMemory);
    return nullptr;
  }
  std::memcpy(result, list, bytes);
  return static_cast<SpanList*>(result);
}

void FreeSpanList(SpanList*& list) {
  if (list == nullptr) return;
  void* block = list;
  mem::ObjectMemory().FreeMem(block, static_cast<uint16_t>(SpanListBytes(list->Count)));
  list = nullptr;
}

}  // namespace gfx
