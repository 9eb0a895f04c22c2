// The sequencer's entry points that meet the output: StartSong, StopSong,
// ApplyMixRate, the tick entry and ProcessTick with its rate lowering.
#include "player/sequencer.h"

#include <atomic>

#include "platform/cpu.h"
#include "player/output_link.h"
#include "player/song.h"
#include "player/song_start.h"
#include "player/tick.h"
#include "sound/mixer.h"

namespace player {
namespace {

constexpr uint8_t TickRate = 3 * BaseTickRate;  // tick callbacks per second
constexpr uint16_t RateStepHz = 100;

OutputLink output;
bool linked = false;

// Set while a tick runs: the output interrupt may come again while the tick
// mixes with interrupts enabled, and that tick is then lost.
std::atomic<bool> tick_busy{false};

// After output underruns, lower MixRate in 100 Hz steps until the device
// gives a lower rate, unless it can go no lower.
void LowerRateOnUnderruns() {
  if (!linked) return;
  if (AutoLowerRate == 0) output.ClearUnderruns();
  if (output.UnderrunCount() == 0) return;
  output.ClearUnderruns();
  uint16_t rate = OutputRate;
  while (rate == OutputRate) {
    if (output.ActualRate(0) == rate) break;
    output.SetMixRate(static_cast<uint16_t>(output.MixRate() - RateStepHz));
    rate = output.ActualRate(output.MixRate());
  }
  ApplyMixRate(output.MixRate());
}

}  // namespace

bool SetOutputLink(const OutputLink& link) {
  if (!link.ActualRate || !link.SetTickCallback || !link.SetBufferSource || !link.StartOutput ||
      !link.OutputIdle || !link.UnderrunCount || !link.ClearUnderruns || !link.MixRate ||
      !link.SetMixRate || !link.KeyWaiting) {
    return false;
  }
  output = link;
  linked = true;
  return true;
}

void ClearOutputLink() {
  output = OutputLink{};
  linked = false;
}

bool OutputLinked() { return linked; }

void ApplyMixRate(uint16_t rate_hz) {
  if (!linked) return;
  // Above what a buffer holds in 1/50 s the rate comes down; below 1000 Hz
  // it goes up.
  const uint32_t highest = uint32_t{sound::MaxFrames} * BaseTickRate;
  uint16_t answer = 0;
  for (;;) {
    output.SetMixRate(rate_hz);
    answer = output.ActualRate(rate_hz);
    if (answer > highest) {
      rate_hz = static_cast<uint16_t>(rate_hz - RateStepHz);
    } else if (answer >= 1000) {
      break;
    } else {
      rate_hz = static_cast<uint16_t>(rate_hz + RateStepHz);
    }
  }
  if (answer != OutputRate) {
    OutputRate = answer;
    output.SetTickCallback(TickEntry, TickRate);
  }
}

void StartSong(Song& song) {
  if (!linked) return;
  platform::Cli();
  PlayingSong = &song;
  if (!PrepareSongStart(song)) {
    platform::Sti();
    return;
  }
  if (!sound::AllocateMixBuffers()) {
    song.LoadStatus = LoadStatus::NoMemory;
    StopSong();
    platform::Sti();
    return;
  }
  sound::ResetMixRing();
  sound::FillRefused = 0;
  sound::Voices.Clear();
  ApplyMixRate(output.MixRate());
  platform::Sti();

  output.SetBufferSource(sound::NoBuffer);
  AutoLowerRate = 0;
  Playing = 1;
  // Reads the first row and fills all three buffers before the output starts.
  for (int i = 0; i < sound::MixBufferCount; ++i) TickEntry();
  output.StartOutput();
  output.SetBufferSource(sound::TakeFullBuffer);
  while (output.OutputIdle()) platform::Idle();
  output.ClearUnderruns();
  AutoLowerRate = AutoLowerRateSetting;
}

void StopSong() {
  Playing = 0;
  if (!linked) return;
  output.SetBufferSource(sound::NoBuffer);
  // A key ends the wait too, so that a silent device cannot hold the reader.
  while (!output.OutputIdle() && !output.KeyWaiting()) platform::Idle();
  sound::FreeMixBuffers();
}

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
  LowerRateOnUnderruns();
  RunLaterTickEffects(song);
  UpdateVoices(song);
  sound::FillMixBuffer(song.ChannelCount, StepRate);
}

}  // namespace player
