// One MixBuffer per base tick: every song channel's voice into its column.
#include <algorithm>
#include <array>

#include "sound/mixer.h"

namespace sound {
namespace {

// How many frames from the first of each column of each buffer hold only
// zeros, as the mixer left them: a voice that stays silent need not write
// them again. Known only for the block it was learnt on (tests and benches
// hand in blocks of their own).
struct ZeroColumns {
  const MixFrame* data = nullptr;
  std::array<uint16_t, FrameValues> frames{};
};
std::array<ZeroColumns, MixBufferCount> zero_columns;

}  // namespace

void FillMixBuffer(uint8_t channel_count, uint16_t step_rate) {
  MixBufferHeader& header = MixRing.Header(MixRing.WriteIndex);
  FillRefused = header.Full.load(std::memory_order_acquire);
  if (FillRefused != 0) return;  // the output still owns it: nothing mixes, no voice moves

  // The sequencer keeps FramesPerBuffer within MaxFrames; the buffer holds no more.
  const uint16_t frames = std::min(FramesPerBuffer, MaxFrames);
  const int channels = std::min<int>(channel_count, VoiceCount);
  ZeroColumns& zeros = zero_columns[MixRing.WriteIndex - 1];
  if (zeros.data != header.Data) zeros = {header.Data, {}};
  int16_t* first_frame = header.Data->Values.data();
  for (int k = 1; k <= channels; ++k) {
    int16_t* column = first_frame + (k - 1);
    uint16_t& zero_frames = zeros.frames[k - 1];
    int16_t& history = FilterHistory[k - 1];
    // The filter turns zeros into zeros once its history is 0 (level 0
    // leaves both alone).
    const bool filter_idle = FilterLevel == 0 || history == 0;
    const bool column_zero = zero_frames >= frames && filter_idle;
    const bool silent = MixVoice(Voices[k], column, frames, column_zero);
    if (silent && column_zero) continue;  // nothing written, nothing to filter
    history = ChannelFilter(column, frames, FrameValues, FilterLevel, history);
    zero_frames = silent && filter_idle ? std::max(zero_frames, frames) : 0;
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
