// ProcessRow: one row of the song. Moves the position on, handles order
// separators and the end of the song, and turns the row's cells into channel
// state.
#include <algorithm>

#include "player/effect_codes.h"
#include "player/effects.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/start_voice.h"
#include "sound/mixer.h"

namespace player {
namespace {

// Ends the song, or goes on at the loop order. False: the song stopped.
bool HandleSongEnd() {
  CurrentRow.EndFlag = NextRow == PastEnd ? 1 : 0;
  if (CurrentRow.EndFlag == 0) return true;
  if (LoopSong == 0) {
    Playing = 0;
    return false;
  }
  NextOrder = std::max(LoopOrder, FirstPlayOrder);
  NextRow = 1;
  CurrentRow.EndFlag = 0;
  ++SongLoops;
  return true;
}

void AdvancePosition(const Song& song) {
  // A pattern that was never loaded counts as 0 rows: one empty row plays.
  const Pattern* pattern = song.PatternAtOrder(CurrentRow.OrderNumber);
  const uint8_t rows = pattern ? pattern->RowCount() : 0;
  if (NextRow < rows) {
    ++NextRow;
  } else {
    ++NextOrder;
    NextRow = NextOrder > EndOrder ? PastEnd : 1;
  }
}

// An order list entry of 0 resets speed, tempo and every channel, and the row
// is read from the next non-zero entry instead.
void SkipOrderSeparators(const Song& song) {
  if (song.OrderPattern(CurrentRow.OrderNumber) != 0) return;
  Speed = song.InitialSpeed;
  Tempo = song.InitialTempo;
  Channels.ResetAll();
  do {
    ++CurrentRow.OrderNumber;
    // Row 1 of the new position is read now, so the next row is 2.
    NextRow = CurrentRow.OrderNumber > EndOrder ? PastEnd : 2;
  } while (NextRow != PastEnd && song.OrderPattern(CurrentRow.OrderNumber) == 0);
  NextOrder = CurrentRow.OrderNumber;
}

bool IsTonePorta(uint8_t code) {
  return code == ToByte(EffectCode::TonePorta) || code == ToByte(EffectCode::TonePortaVolumeSlide);
}

void ReadChannel(const Song& song, int c) {
  Channel& channel = Channels[c];
  NoteCell& cell = CurrentRow.Cells[static_cast<unsigned>(c - 1)];
  song.GetCell(CurrentRow.OrderNumber, CurrentRow.RowNumber, static_cast<uint8_t>(c), cell);

  // A new sample number restarts the voice even under tone portamento
  // (test: NewSampleUnderTonePortaRestartsTheVoice).
  const bool new_sample = cell.Sample != 0 && cell.Sample != channel.SampleNumber;
  const bool new_note = cell.Period != 0 && !IsTonePorta(cell.Effect);
  if (new_sample || new_note) {
    if (cell.Sample != 0) {
      channel.SampleNumber = cell.Sample;
      channel.Header = song.FindSampleHeader(cell.Sample);
    }
    StartVoice(sound::Voices[c], channel.Header);
  }
  if (cell.Sample != 0 && channel.Header != nullptr) channel.Volume = channel.Header->Volume;
  if (cell.Volume != 0) channel.Volume = static_cast<uint8_t>(cell.Volume - 1);
  channel.Volume = std::min<uint8_t>(channel.Volume, 64);
  FirstTickEffects(channel, cell);
  // An effect of this row may have changed the speed; it rules this very row.
  CurrentRow.RowSpeed = Speed;
}

}  // namespace

void ProcessRow(Song& song) {
  if (!HandleSongEnd()) return;
  CurrentRow.RowNumber = static_cast<uint8_t>(NextRow);
  CurrentRow.OrderNumber = NextOrder;
  for (int c = 0; c < MaxChannels; ++c) CurrentRow.Levels[c] = ChannelVolumes[c];
  AdvancePosition(song);
  SkipOrderSeparators(song);
  if (CurrentRow.RowNumber == 1) {
    if (const uint8_t speed = song.OrderSpeed(CurrentRow.OrderNumber)) Speed = speed;
  }
  for (int c = 1; c <= song.ChannelCount; ++c) ReadChannel(song, c);
  ++RowsRead;

  sound::FramesPerBuffer = std::min<uint16_t>(OutputRate / BaseTickRate, sound::MaxFrames);
  CurrentRow.Duration = static_cast<uint16_t>(CurrentRow.RowSpeed * sound::FramesPerBuffer);
  StepRate = OutputRate;
}

}  // namespace player
