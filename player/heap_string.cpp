/*
 * Keeps text behind a length byte, hence the cut at 255 characters; disposal also clears the
 * caller's pointer, so repeating it does nothing.
 */
#include "player/heap_string.h"

#include "mem/heap.h"

namespace player {

uint8_t* NewHeapString(std::string_view text) {
  if (text.empty()) return nullptr;
  return mem::DataMemory().NewStr(std::string(text.substr(0, 255)));
}

void DisposeHeapString(uint8_t*& p) {
  if (p != nullptr) mem::DataMemory().DisposeStr(p);
  p = nullptr;
}

std::string HeapStringText(const uint8_t* p) {
  if (p == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

}  // namespace player
