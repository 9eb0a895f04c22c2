// The sequencer's entry points that meet the output: StartSong, StopSong,
// ApplyMixRate, the tick entry and ProcessTick with its rate lowering.
#include "player/sequencer.h"

#include "platform/cpu.h"
#include "player/song.h"
#include "player/song_start.h"
#include "player/tick.h"
#include "sound/key_waiting.h"
#include "sound/mixer.h"
#include "sound/output_device.h"
#include "sound/timer.h"

namespace player {
namespace {

constexpr uint8_t TickRate = 3 * BaseTickRate;  // tick callbacks per second
constexpr uint16_t RateStepHz = 100;

// Until an output module has registered a device there is nothing to play
// through, and StartSong, StopSong and ApplyMixRate do nothing.
bool HaveOutput() { return sound::Output().CurrentDevice != nullptr; }

uint16_t DeviceRate(uint16_t rate_hz) { return sound::Output().CurrentDevice->ActualRate(rate_hz); }

// After output underruns, lower MixRate in 100 Hz steps until the device
// gives a lower rate, unless it can go no lower.
void LowerRateOnUnderruns() {
  if (!HaveOutput()) return;
  const SequencerState& seq = Sequencer();
  if (seq.AutoLowerRate == 0) sound::Output().UnderrunCount = 0;
  if (sound::Output().UnderrunCount == 0) return;
  sound::Output().UnderrunCount = 0;
  uint16_t rate = seq.OutputRate;
  while (rate == seq.OutputRate) {
    if (DeviceRate(0) == rate) break;
    sound::Output().MixRate = static_cast<uint16_t>(sound::Output().MixRate - RateStepHz);
    rate = DeviceRate(sound::Output().MixRate);
  }
  ApplyMixRate(sound::Output().MixRate);
}

}  // namespace

void ApplyMixRate(uint16_t rate_hz) {
  if (!HaveOutput()) return;
  // Above what a buffer holds in 1/50 s the rate comes down; below 1000 Hz
  // it goes up.
  const uint32_t highest = uint32_t{sound::Mixer().MaxFrames} * BaseTickRate;
  uint16_t answer = 0;
  for (;;) {
    sound::Output().MixRate = rate_hz;
    answer = DeviceRate(rate_hz);
    if (answer > highest) {
      rate_hz = static_cast<uint16_t>(rate_hz - RateStepHz);
    } else if (answer >= 1000) {
      break;
    } else {
      rate_hz = static_cast<uint16_t>(rate_hz + RateStepHz);
    }
  }
  if (answer != Sequencer().OutputRate) {
    Sequencer().OutputRate = answer;
    sound::SetTickCallback(TickEntry, TickRate);
  }
}

void StartSong(Song& song) {
  if (!HaveOutput()) return;
  SequencerState& seq = Sequencer();
  platform::Cli();
  seq.PlayingSong = &song;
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
  sound::Mixer().FillRefused = 0;
  sound::Mixer().Voices.Clear();
  ApplyMixRate(sound::Output().MixRate);
  platform::Sti();

  sound::SetBufferSource(sound::NoBuffer);
  seq.AutoLowerRate = 0;
  seq.Playing = 1;
  // Reads the first row and fills all three buffers before the output starts.
  for (int i = 0; i < sound::MixBufferCount; ++i) TickEntry();
  sound::StartOutput();
  sound::SetBufferSource(sound::TakeFullBuffer);
  while (sound::Output().OutputIdle != 0) platform::Idle();
  sound::Output().UnderrunCount = 0;
  seq.AutoLowerRate = seq.AutoLowerRateSetting;
}

void StopSong() {
  Sequencer().Playing = 0;
  if (!HaveOutput()) return;
  // Stopped already: no buffers, nothing to wait for (the output may have
  // stopped without going idle, and no key need come).
  if (sound::Mixer().MixRing.Header(1).Data == nullptr) return;
  sound::SetBufferSource(sound::NoBuffer);
  // A key ends the wait too, so that a silent device cannot hold the reader.
  while (sound::Output().OutputIdle == 0 && !sound::KeyWaiting()) platform::Idle();
  // The wait may have ended on a key while the output still plays from the
  // buffers: it lets go of them before they are freed.
  {
    platform::InterruptsDisabled guard;
    sound::ReleaseBuffers();
  }
  sound::FreeMixBuffers();
}

// The private stack of the original entry has no observable effect here;
// the busy flag and the Playing test are what it guards.
void TickEntry() {
  SequencerState& seq = Sequencer();
  if (seq.Playing == 0 || seq.PlayingSong == nullptr) return;
  if (seq.TickBusy.exchange(true)) return;
  ProcessTick(*seq.PlayingSong);
  seq.TickBusy = false;
}

void ProcessTick(Song& song) {
  // The last buffer could not be mixed: retry it, and hold the song while the
  // output has not given a buffer back.
  const sound::MixerState& mixer = sound::Mixer();
  if (mixer.FillRefused != 0) {
    sound::FillMixBuffer(song.ChannelCount, Sequencer().StepRate);
    if (mixer.FillRefused != 0) return;
  }
  if (!AdvanceSongTick(song)) return;
  LowerRateOnUnderruns();
  RunLaterTickEffects(song);
  UpdateVoices(song);
  sound::FillMixBuffer(song.ChannelCount, Sequencer().StepRate);
}

}  // namespace player
