#include "gfx/memory_palette.h"

#include <cstring>

namespace gfx {

void MemoryPalette::ClearRange(uint8_t start, uint8_t end) {
  const int count = BlockEntries(start, start, end);
  if (Table != nullptr && count > 0) std::memset(Table + EntryOffset(start), 0, EntryOffset(count));
}

// One block move of (end - start + 1) entries; a range that would run past
// entry 255 of the table stops there.
void MemoryPalette::SetRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* source) {
  const int count = BlockEntries(first, start, end);
  if (Table != nullptr && count > 0)
    std::memmove(Table + EntryOffset(first), source + EntryOffset(start), EntryOffset(count));
}

void MemoryPalette::FadeRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                              uint16_t) {
  SetRange(first, start, end, target);
}

void MemoryPalette::FadeRange8(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                               uint16_t) {
  SetRange8(first, start, end, target);
}

void MemoryPalette::FadeToBlack(uint8_t start, uint8_t end, uint16_t) { ClearRange(start, end); }

}  // namespace gfx
