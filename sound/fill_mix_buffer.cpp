// One MixBuffer per base tick: every song channel's voice into its column.
#include <algorithm>
#include <array>

#include "sound/mixer.h"

namespace sound {

void FillMixBuffer(uint8_t channel_count, uint16_t step_rate) {
  MixerState& m = Mixer();
  MixBufferRing& ring = m.MixRing;
  MixBufferHeader& header = ring.Header(ring.WriteIndex);
  m.FillRefused = header.Full.load(std::memory_order_acquire);
  if (m.FillRefused != 0) return;  // the output still owns it: nothing mixes, no voice moves

  // The sequencer keeps FramesPerBuffer within MaxFrames; the buffer holds no more.
  const uint16_t frames = std::min(m.FramesPerBuffer, m.MaxFrames);
  const int channels = std::min<int>(channel_count, VoiceCount);
  ZeroColumns& zeros = m.Zeros[ring.WriteIndex - 1];
  if (zeros.data != header.Data) zeros = {header.Data, {}};
  int16_t* first_frame = header.Data->Values.data();
  for (int k = 1; k <= channels; ++k) {
    int16_t* column = first_frame + (k - 1);
    uint16_t& zero_frames = zeros.frames[k - 1];
    int16_t& history = m.FilterHistory[k - 1];
    // The filter turns zeros into zeros once its history is 0 (level 0
    // leaves both alone).
    const bool filter_idle = m.FilterLevel == 0 || history == 0;
    const bool column_zero = zero_frames >= frames && filter_idle;
    const bool silent = MixVoice(m.Voices[k], column, frames, column_zero);
    if (silent && column_zero) continue;  // nothing written, nothing to filter
    history = ChannelFilter(column, frames, FrameValues, m.FilterLevel, history);
    zero_frames = silent && filter_idle ? std::max(zero_frames, frames) : 0;
  }

  header.FrameCount = frames;
  header.Rate = step_rate;
  header.WidthCode = 1;
  header.Channels = FrameValues;
  header.Columns = static_cast<uint8_t>(std::max<int>(header.Columns, channels));
  header.Full.store(1, std::memory_order_release);  // last write: the output may take it
  ring.WriteIndex = NextRingIndex(ring.WriteIndex);
}

}  // namespace sound
