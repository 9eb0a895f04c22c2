// The sequencer's entry points that meet the output: the tick entry and
// ProcessTick.
#include "player/sequencer.h"

#include <atomic>

#include "player/song.h"
#include "player/tick.h"
#include "sound/mixer.h"

namespace player {
namespace {

// Set while a tick runs: the output interrupt may come again while the tick
// mixes with interrupts enabled, and that tick is then lost.
std::atomic<bool> tick_busy{false};

}  // namespace

// The private stack of the original entry has no observable effect here;
// the busy flag and the Playing test are what it guards.
void TickEntry() {
  if (Playing == 0 || PlayingSong == nullptr) return;
  if (tick_busy.exchange(true)) return;
  ProcessTick(*PlayingSong);
  tick_busy = false;
}

void ProcessTick(Song& song) {
  // The last buffer could not be mixed: retry it, and hold the song while the
  // output has not given a buffer back.
  if (sound::FillRefused != 0) {
    sound::FillMixBuffer(song.ChannelCount, StepRate);
    if (sound::FillRefused != 0) return;
  }
  if (!AdvanceSongTick(song)) return;
  // FIXME: lowering MixRate after output underruns goes here, once the output
  // device framework (UnderrunCount, the device's ActualRate) exists.
  RunLaterTickEffects(song);
  UpdateVoices(song);
  sound::FillMixBuffer(song.ChannelCount, StepRate);
}

}  // namespace player
