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
bool HandleSongEnd(SequencerState& seq, SongPosition& pos) {
  seq.CurrentRow.EndFlag = pos.NextRow == PastEnd ? 1 : 0;
  if (seq.CurrentRow.EndFlag == 0) return true;
  if (seq.LoopSong == 0) {
    seq.Playing = 0;
    return false;
  }
  pos.NextOrder = std::max(pos.LoopOrder, pos.FirstPlayOrder);
  pos.NextRow = 1;
  seq.CurrentRow.EndFlag = 0;
  ++seq.SongLoops;
  return true;
}

void AdvancePosition(const Song& song, const RowRecord& row, SongPosition& pos) {
  // A pattern that was never loaded counts as 0 rows: one empty row plays.
  const Pattern* pattern = song.PatternAtOrder(row.OrderNumber);
  const uint8_t rows = pattern ? pattern->RowCount() : 0;
  if (pos.NextRow < rows) {
    ++pos.NextRow;
  } else {
    ++pos.NextOrder;
    pos.NextRow = pos.NextOrder > pos.EndOrder ? PastEnd : 1;
  }
}

// An order list entry of 0 resets speed, tempo and every channel, and the row
// is read from the next non-zero entry instead.
void SkipOrderSeparators(const Song& song, SequencerState& seq, SongPosition& pos) {
  RowRecord& row = seq.CurrentRow;
  if (song.OrderPattern(row.OrderNumber) != 0) return;
  pos.Speed = song.InitialSpeed;
  pos.Tempo = song.InitialTempo;
  seq.Channels.ResetAll();
  do {
    ++row.OrderNumber;
    // Row 1 of the new position is read now, so the next row is 2.
    pos.NextRow = row.OrderNumber > pos.EndOrder ? PastEnd : 2;
  } while (pos.NextRow != PastEnd && song.OrderPattern(row.OrderNumber) == 0);
  pos.NextOrder = row.OrderNumber;
}

bool IsTonePorta(uint8_t code) {
  return code == ToByte(EffectCode::TonePorta) || code == ToByte(EffectCode::TonePortaVolumeSlide);
}

void ReadChannel(const Song& song, int c, SequencerState& seq) {
  Channel& channel = seq.Channels[c];
  RowRecord& row = seq.CurrentRow;
  NoteCell& cell = row.Cells[static_cast<unsigned>(c - 1)];
  song.GetCell(row.OrderNumber, row.RowNumber, static_cast<uint8_t>(c), cell);

  // A new sample number restarts the voice even under tone portamento
  // (test: NewSampleUnderTonePortaRestartsTheVoice).
  const bool new_sample = cell.Sample != 0 && cell.Sample != channel.SampleNumber;
  const bool new_note = cell.Period != 0 && !IsTonePorta(cell.Effect);
  if (new_sample || new_note) {
    if (cell.Sample != 0) {
      channel.SampleNumber = cell.Sample;
      channel.Header = song.FindSampleHeader(cell.Sample);
    }
    StartVoice(sound::Mixer().Voices[c], channel.Header);
  }
  if (cell.Sample != 0 && channel.Header != nullptr) channel.Volume = channel.Header->Volume;
  if (cell.Volume != 0) channel.Volume = static_cast<uint8_t>(cell.Volume - 1);
  channel.Volume = std::min<uint8_t>(channel.Volume, 64);
  FirstTickEffects(channel, cell);
  // An effect of this row may have changed the speed; it rules this very row.
  row.RowSpeed = Position().Speed;
}

}  // namespace

void ProcessRow(Song& song) {
  SequencerState& seq = Sequencer();
  SongPosition& pos = Position();
  if (!HandleSongEnd(seq, pos)) return;
  RowRecord& row = seq.CurrentRow;
  row.RowNumber = static_cast<uint8_t>(pos.NextRow);
  row.OrderNumber = pos.NextOrder;
  for (int c = 0; c < MaxChannels; ++c) row.Levels[c] = seq.ChannelVolumes[c];
  AdvancePosition(song, row, pos);
  SkipOrderSeparators(song, seq, pos);
  if (row.RowNumber == 1) {
    if (const uint8_t speed = song.OrderSpeed(row.OrderNumber)) pos.Speed = speed;
  }
  for (int c = 1; c <= song.ChannelCount; ++c) ReadChannel(song, c, seq);
  ++seq.RowsRead;

  sound::MixerState& mixer = sound::Mixer();
  mixer.FramesPerBuffer = std::min<uint16_t>(seq.OutputRate / BaseTickRate, mixer.MaxFrames);
  row.Duration = static_cast<uint16_t>(row.RowSpeed * mixer.FramesPerBuffer);
  seq.StepRate = seq.OutputRate;
}

}  // namespace player
