// The ring's two buffer sources and its reset.
#include "sound/mix_buffer_ring.h"

#include "sound/mixer.h"

namespace sound {

MixBufferHeader* TakeFullBuffer() {
  MixBufferRing& ring = Mixer().MixRing;
  MixBufferHeader& header = ring.Header(ring.ReadIndex);
  // Acquire pairs with the mixer's release of Full: the frames are complete.
  if (header.Full.load(std::memory_order_acquire) == 0) return nullptr;
  ring.ReadIndex = NextRingIndex(ring.ReadIndex);
  return &header;
}

MixBufferHeader* NoBuffer() { return nullptr; }

void ResetMixRing() {
  MixerState& m = Mixer();
  for (MixBufferHeader& header : m.MixRing.Headers) {
    header.Full.store(0, std::memory_order_relaxed);
    header.FrameCount = 0;
    header.Rate = 0;
    header.Channels = 0;
    header.WidthCode = 0;
  }
  m.MixRing.WriteIndex = 1;
  m.MixRing.ReadIndex = 1;
  m.FillRefused = 0;
}

}  // namespace sound
