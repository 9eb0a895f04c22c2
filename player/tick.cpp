// The steps of a base tick that touch only the song, the channels and the
// voices; ProcessTick (sequencer.cpp) puts them together with the mixer.
#include "player/tick.h"

#include <algorithm>

#include "player/effects.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "sound/mixer.h"

namespace player {

bool AdvanceSongTick(Song& song) {
  SongPosition& pos = Position();
  pos.TempoAccumulator = static_cast<uint16_t>(pos.TempoAccumulator + pos.Tempo);
  // Kept at 255 rather than wrapped: from the start value 254 a tempo of 250
  // or more adds two ticks, which must still read the first row at once.
  const auto ticks =
      static_cast<uint8_t>(std::min(pos.TickInRow + pos.TempoAccumulator / TempoBase, 255));
  if (ticks != pos.TickInRow) {
    pos.TickInRow = ticks;
    pos.TempoAccumulator %= TempoBase;
  }
  if (pos.TickInRow >= Sequencer().CurrentRow.RowSpeed) {
    ProcessRow(song);
    if (Sequencer().Playing == 0) return false;
    pos.TickInRow = 0;
  }
  return true;
}

void RunLaterTickEffects(Song& song) {
  if (Position().TickInRow == 0 && song.TickZeroEffects == 0) return;
  for (int c = song.ChannelCount; c >= 1; --c) LaterTickEffects(Sequencer().Channels[c]);
}

namespace {

// The period corrected by the sample's pitch pair, low 16 bits kept. A zero
// pitch rate would divide by zero; such a sample plays uncorrected
// (test: ZeroPitchRateOrPeriodIsSafe).
uint16_t PlayPeriodOf(const Channel& channel) {
  const SampleHeader* header = channel.Header;
  if (header == nullptr || header->PitchRate == 0) return channel.OutputPeriod;
  const uint32_t product = uint32_t{channel.OutputPeriod} * header->PitchBase;
  return static_cast<uint16_t>(product / header->PitchRate);
}

}  // namespace

void UpdateVoices(const Song& song) {
  // Volumes are divided by the channel count rounded up to even, which keeps
  // the mixer's group sums within 16 bits.
  const auto divisor = static_cast<uint16_t>((song.ChannelCount + 1) & ~1);
  SequencerState& seq = Sequencer();
  sound::MixerState& mixer = sound::Mixer();
  if (seq.StepRate == 0) seq.StepRate = 1;
  for (int c = 1; c <= song.ChannelCount; ++c) {
    Channel& channel = seq.Channels[c];
    sound::Voice& voice = mixer.Voices[c];
    // A voice that never got sample data stays off whatever the enable flag:
    // there is nothing to read (test: VoiceWithoutDataStaysOff).
    const bool on = seq.ChannelEnabled[c - 1] != 0 && voice.Data != nullptr;
    voice.Flags = static_cast<uint8_t>(on ? voice.Flags | sound::VoiceFlags::On
                                          : voice.Flags & ~sound::VoiceFlags::On);
    const auto level = static_cast<uint16_t>(seq.ChannelVolumes[c - 1] * channel.Volume);
    voice.Volume = static_cast<int8_t>(std::min<uint16_t>(127, (level >> 4) / divisor));

    if (channel.OutputPeriod == 0) channel.OutputPeriod = 1;
    channel.PlayPeriod = PlayPeriodOf(channel);
    // A pitch pair can bring a tiny period down to 0, which would divide by
    // zero; it plays as 1 (test: ZeroPitchRateOrPeriodIsSafe).
    const uint32_t play_period = channel.PlayPeriod == 0 ? 1 : channel.PlayPeriod;
    const uint32_t step = ClockConstant / (uint32_t{seq.StepRate} * play_period);
    voice.StepFrac = static_cast<uint8_t>(step & 0xFF);
    voice.Step = static_cast<uint16_t>(step >> 8);
  }
  mixer.FilterLevel = mixer.FilterSwitch != 0 ? mixer.FilterLevelOn : mixer.FilterLevelOff;
}

}  // namespace player
