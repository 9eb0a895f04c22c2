// The three MixBuffers live in the player's data memory for as long as a
// song plays: StartSong takes them, StopSong gives them back.
#include <cstring>

#include "mem/heap.h"
#include "sound/mixer.h"

namespace sound {
namespace {

uint16_t allocated_bytes_ = 0;  // size each header's block was taken with

}  // namespace

bool AllocateMixBuffers() {
  FreeMixBuffers();
  const uint32_t bytes = uint32_t{MaxFrames} * sizeof(MixFrame);
  if (bytes == 0 || bytes > mem::MaxBlockBytes) return false;
  allocated_bytes_ = static_cast<uint16_t>(bytes);
  for (MixBufferHeader& header : MixRing.Headers) {
    void* block = nullptr;
    mem::DataMemory().GetMem(block, allocated_bytes_);
    if (block == nullptr) {
      FreeMixBuffers();
      return false;
    }
    std::memset(block, 0, bytes);
    header.Data = static_cast<MixFrame*>(block);
    header.Columns = 0;
  }
  return true;
}

void FreeMixBuffers() {
  for (MixBufferHeader& header : MixRing.Headers) {
    if (header.Data == nullptr) continue;
    void* block = header.Data;
    mem::DataMemory().FreeMem(block, allocated_bytes_);
    header.Data = nullptr;
  }
}

}  // namespace sound
