// Internal to the Screen: splitting a run of bytes at the window's end.
//
// A run that starts at window offset o and would pass the window size
// S = WindowSize KB is cut: S - o bytes go to the current bank, the rest
// continues at the next bank's start. The host bytes of one window are
// contiguous, so each piece is one block move.
#pragma once
#include <algorithm>
#include <cstdint>

#include "gfx/screen.h"

namespace gfx {

template <typename Chunk>
void Screen::ForEachChunk(uint8_t window, uint16_t segment, uint32_t address, uint16_t count,
                          Chunk chunk) {
  if (!ready_) return;
  const uint32_t window_bytes = uint32_t{WindowSize} * 1024u;
  uint32_t done = 0;
  while (done < count) {
    uint8_t* host = Map(window, segment, address);
    const uint32_t offset = address & OffsetMask;
    const uint32_t room = offset < window_bytes ? window_bytes - offset : count - done;
    const uint32_t n = std::min<uint32_t>(count - done, room);
    chunk(host, static_cast<uint16_t>(done), static_cast<uint16_t>(n));
    done += n;
    address += n;
  }
}

}  // namespace gfx
