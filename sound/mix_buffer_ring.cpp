// The ring's two buffer sources and its reset.
#include "sound/mix_buffer_ring.h"

#include "sound/mixer.h"

namespace sound {

MixBufferHeader* TakeFullBuffer() {
  MixBufferHeader& header = MixRing.Header(MixRing.ReadIndex);
  // Acquire pairs with the mixer's release of Full: the frames are complete.
  if (header.Full.load(std::memory_order_acquire) == 0) return nullptr;
  MixRing.ReadIndex = NextRingIndex(MixRing.ReadIndex);
  return &header;
}

MixBufferHeader* NoBuffer() { return nullptr; }

void ResetMixRing() {
  for (MixBufferHeader& header : MixRing.Headers) {
    header.Full.store(0, std::memory_order_relaxed);
    header.FrameCount = 0;
    header.Rate = 0;
    header.Channels = 0;
    header.WidthCode = 0;
  }
  MixRing.WriteIndex = 1;
  MixRing.ReadIndex = 1;
  FillRefused = 0;
}

}  // namespace sound
