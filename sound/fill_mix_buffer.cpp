// One MixBuffer per base tick: every song channel's voice into its column.
#include <algorithm>

#include "sound/mixer.h"

namespace sound {

void FillMixBuffer(uint8_t channel_count, uint16_t step_rate) {
  MixBufferHeader& header = MixRing.Header(MixRing.WriteIndex);
  FillRefused = header.Full.load(std::memory_order_acquire);
  if (FillRefused != 0) return;  // the output still owns it: nothing mixes, no voice moves

  // The sequencer keeps FramesPerBuffer within MaxFrames; the buffer holds no more.
  const uint16_t frames = std::min(FramesPerBuffer, MaxFrames);
  const int channels = std::min<int>(channel_count, VoiceCount);
  int16_t* first_frame = header.Data->Values.data();
  for (int k = 1; k <= channels; ++k) {
    int16_t* column = first_frame + (k - 1);
    MixVoice(Voices[k], column, frames);
    FilterHistory[k - 1] =
        ChannelFilter(column, frames, FrameValues, FilterLevel, FilterHistory[k - 1]);
  }

  header.FrameCount = frames;
  header.Rate = step_rate;
  header.WidthCode = 1;
  header.Channels = FrameValues;
  header.Columns = static_cast<uint8_t>(std::max<int>(header.Columns, channels));
  header.Full.store(1, std::memory_order_release);  // last write: the output may take it
  MixRing.WriteIndex = NextRingIndex(MixRing.WriteIndex);
}

}  // namespace sound
