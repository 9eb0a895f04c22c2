#include "platform/host/internal/display_frame.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/devices/video_card.h"

namespace platform {

namespace {

// Copies the visible page's bytes of row after row into `out`; the CRTC
// address wraps at the end of video memory.
void VisibleBytes(const VideoCard& card, std::vector<uint8_t>& out) {
  const VideoMode& mode = card.Mode();
  const VideoMemory& memory = card.Memory();
  const uint32_t size = memory.Size();
  out.resize(size_t{mode.width} * mode.height);
  uint32_t row_start = card.DisplayStartAddress() % size;
  uint8_t* dst = out.data();
  for (int y = 0; y < mode.height; ++y) {
    const uint32_t first = std::min<uint32_t>(mode.width, size - row_start);
    std::memcpy(dst, memory.Data() + row_start, first);
    std::memcpy(dst + first, memory.Data(), mode.width - first);
    dst += mode.width;
    row_start = (row_start + mode.bytes_per_line) % size;
  }
}

}  // namespace

void ComposeFrame(const VideoCard& card, Frame& frame) {
  const VideoMode& mode = card.Mode();
  if (!mode.graphics) {
    frame.width = TextFrameWidth;
    frame.height = TextFrameHeight;
    frame.rgb.assign(size_t{TextFrameWidth} * TextFrameHeight * 3, 0);
    return;
  }
  std::vector<uint8_t> indices;
  VisibleBytes(card, indices);
  uint8_t lookup[256][3];
  const DacTable& dac = card.Dac().Entries();
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      lookup[i][c] = static_cast<uint8_t>(dac[i & card.Dac().Mask()][c] * 4);
    }
  }
  frame.width = mode.width;
  frame.height = mode.height;
  frame.rgb.resize(indices.size() * 3);
  uint8_t* out = frame.rgb.data();
  for (uint8_t index : indices) {
    std::memcpy(out, lookup[index], 3);
    out += 3;
  }
}

bool FrameWatcher::Changed(const VideoCard& card) {
  bool changed = !valid_ || mode_ != card.Mode().number || start_ != card.DisplayStartAddress();
  mode_ = card.Mode().number;
  start_ = card.DisplayStartAddress();

  std::array<uint8_t, 769> palette;
  std::memcpy(palette.data(), card.Dac().Entries().data(), 768);
  palette[768] = card.Dac().Mask();
  if (palette != palette_) {
    palette_ = palette;
    changed = true;
  }

  if (card.Mode().graphics) {
    // Gather the page into the scratch copy and compare with the kept one:
    // a still screen costs two passes over the page and no allocation.
    VisibleBytes(card, scratch_);
    if (scratch_ != page_) {
      page_.swap(scratch_);
      changed = true;
    }
  } else {
    page_.clear();
  }
  valid_ = true;
  return changed;
}

}  // namespace platform
