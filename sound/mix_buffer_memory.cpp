// The three MixBuffers live in the player's data memory for as long as a
// song plays: StartSong takes them, StopSong gives them back.
#include <cstring>

#include "mem/heap.h"
#include "sound/mixer.h"

namespace sound {

bool AllocateMixBuffers() {
  FreeMixBuffers();
  MixerState& m = Mixer();
  const uint32_t bytes = uint32_t{m.MaxFrames} * sizeof(MixFrame);
  if (bytes == 0 || bytes > mem::MaxBlockBytes) return false;
  m.BufferBytes = static_cast<uint16_t>(bytes);
  for (MixBufferHeader& header : m.MixRing.Headers) {
    void* block = nullptr;
    mem::DataMemory().GetMem(block, m.BufferBytes);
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
  MixerState& m = Mixer();
  for (MixBufferHeader& header : m.MixRing.Headers) {
    if (header.Data == nullptr) continue;
    void* block = header.Data;
    mem::DataMemory().FreeMem(block, m.BufferBytes);
    header.Data = nullptr;
  }
}

}  // namespace sound
