/*
 * Places the card's one or two CPU windows and turns a segment:offset address into a host pointer.
 * Map finds the window, adds its bank's start and returns a byte of one zeroed allocation: video
 * memory, a 64 KB spill area, then a sink. Addresses that reach no window or bank land in the
 * sink, which leaves video memory untouched.
 */
#include "platform/devices/internal/video_memory.h"

#include <algorithm>
#include <new>

namespace platform {

namespace {

constexpr uint32_t WindowSpanBytes = 64 * 1024;  // what one segment can address
constexpr uint32_t TwoWindowSpanBytes = 32 * 1024;
// Sink offsets wrap at 64 KB, so the second half keeps 64 KB valid behind even the highest one.
constexpr uint32_t SinkBytes = 2 * WindowSpanBytes;

}  // namespace

WindowLayout WindowLayoutFromSettings(uint8_t a_attributes, uint8_t b_attributes,
                                      uint16_t granularity_kb, uint16_t size_kb) {
  WindowLayout layout;
  layout.attributes = {a_attributes, b_attributes};
  const bool two_windows = a_attributes != 0 && b_attributes != 0;
  uint16_t next_segment = 0xA000;
  // Segments go to the present windows in order, so a lone window B sits at A000h.
  for (size_t w = 0; w < 2; ++w) {
    if (layout.attributes[w] != 0) {
      layout.segments[w] = next_segment;
      next_segment = 0xB000;
    }
  }
  const uint32_t span = two_windows ? TwoWindowSpanBytes : WindowSpanBytes;
  layout.size_bytes = std::min<uint32_t>(uint32_t{size_kb} * 1024, span);
  layout.granularity_bytes = std::min<uint32_t>(uint32_t{granularity_kb} * 1024, span);
  return layout;
}

VideoMemory::VideoMemory(uint32_t bytes)
    : size_(bytes),
      bytes_(static_cast<uint8_t*>(std::calloc(size_t{bytes} + WindowSpanBytes + SinkBytes, 1))) {
  if (!bytes_) throw std::bad_alloc();
}

void VideoMemory::Fill(uint8_t value) { std::fill_n(bytes_.get(), size_, value); }

void VideoMemory::SetLayout(const WindowLayout& layout) {
  layout_ = layout;
  // Bank numbers count in units of the old granularity, so they return to 0.
  banks_ = {};
}

uint8_t* VideoMemory::Sink(uint32_t offset) {
  return bytes_.get() + size_ + WindowSpanBytes + (offset % WindowSpanBytes);
}

uint8_t* VideoMemory::Map(uint16_t segment, uint16_t offset) {
  const uint32_t linear = uint32_t{segment} * 16 + offset;
  if (!windows_enabled_) return Sink(linear);
  for (size_t w = 0; w < 2; ++w) {
    if (layout_.attributes[w] == 0) continue;
    const uint32_t base = uint32_t{layout_.segments[w]} * 16;
    if (linear < base || linear - base >= layout_.size_bytes) continue;
    const uint32_t relative = linear - base;
    if (!layout_.banked) return bytes_.get() + (relative < size_ ? relative : 0);
    const uint64_t bank_base = uint64_t{banks_[w]} * layout_.granularity_bytes;
    // Bank 3 at 64 KB granularity starts at 196608. Only the start is checked: a window beginning
    // just below size_ runs on into the spill area.
    if (bank_base >= size_) return Sink(relative);
    return bytes_.get() + bank_base + relative;
  }
  return Sink(linear);
}

}  // namespace platform
