/*
 * Keeps the row count, channel count and track numbers in one heap block. When that block could
 * not be had, the track and row setters do nothing and TrackNumber gives 0.
 */
#include "player/pattern.h"

#include <cstring>

#include "mem/heap.h"
#include "player/heap_string.h"

namespace player {

Pattern::Pattern(uint8_t channels) {
  void* block = nullptr;
  mem::DataMemory().GetMem(block, LayoutBytes(channels));
  Layout = static_cast<uint8_t*>(block);
  if (Layout == nullptr) return;
  std::memset(Layout, 0, LayoutBytes(channels));
  Layout[1] = channels;
}

Pattern::~Pattern() {
  DisposeHeapString(Name);
  if (Layout != nullptr) {
    void* block = Layout;
    // The block's size is recorded nowhere but in Layout[1], so that byte must keep the value the
    // constructor gave it.
    mem::DataMemory().FreeMem(block, LayoutBytes(Layout[1]));
    Layout = nullptr;
  }
}

void Pattern::SetName(std::string_view text) {
  DisposeHeapString(Name);
  Name = NewHeapString(text);
}

void Pattern::SetRowCount(uint8_t rows) {
  if (Layout != nullptr) Layout[0] = rows;
}

uint16_t Pattern::TrackNumber(uint8_t channel) const {
  if (Layout == nullptr || channel < 1 || channel > Layout[1]) return 0;
  // Entries follow the 4-byte head: channel 3 lies at bytes 8 and 9.
  const uint8_t* entry = Layout + 4 + 2 * (channel - 1);
  return static_cast<uint16_t>(entry[0] | (entry[1] << 8));
}

void Pattern::SetTrackNumber(uint8_t channel, uint16_t track) {
  if (Layout == nullptr || channel < 1 || channel > Layout[1]) return;
  uint8_t* entry = Layout + 4 + 2 * (channel - 1);
  entry[0] = static_cast<uint8_t>(track);
  entry[1] = static_cast<uint8_t>(track >> 8);
}

}  // namespace player
