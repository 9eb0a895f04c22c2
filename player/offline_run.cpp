/*
 * Plays a song one base tick at a time, with the caller's sink in place of an output.
 * StartSongOffline sets up the sequencer, mixer and buffer ring, RunTicks ticks and empties the
 * ring, and StopSongOffline frees the buffers. What RunTicks remembers sits in the active player,
 * so the same player must stay active throughout.
 */
#include "player/offline_run.h"

#include <algorithm>

#include "player/player.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_start.h"
#include "sound/mixer.h"

namespace player {
namespace {

// Every full buffer goes to the sink (or nowhere) and is free again at once.
void DrainBuffers(const BufferSink* sink) {
  while (sound::MixBufferHeader* header = sound::TakeFullBuffer()) {
    if (sink != nullptr && *sink) (*sink)(*header);
    header->Full = 0;
  }
}

}  // namespace

bool StartSongOffline(Song& song, uint16_t rate_hz) {
  SequencerState& seq = Sequencer();
  seq.Playing = 0;
  seq.MaxMixRate = std::max(seq.MaxMixRate, rate_hz);
  seq.PlayingSong = &song;
  if (!PrepareSongStart(song)) return false;
  if (!sound::AllocateMixBuffers()) {
    song.LoadStatus = LoadStatus::NoMemory;
    return false;
  }
  sound::ResetMixRing();
  sound::Mixer().FillRefused = 0;
  sound::Mixer().Voices.Clear();
  seq.OutputRate = rate_hz;
  seq.AutoLowerRate = 0;
  OfflineRun& run = ActivePlayer().Offline;
  run.Visits.Clear();
  // Taken after the start is prepared, so the first row read differs from RowsSeen and gets
  // marked.
  run.RowsSeen = seq.RowsRead;
  run.LoopsSeen = seq.SongLoops;
  seq.Playing = 1;
  return true;
}

SongEnd RunTicks(uint32_t count, const BufferSink& sink, bool stop_at_loop) {
  for (uint32_t i = 0; i < count; ++i) {
    SequencerState& seq = Sequencer();
    if (seq.Playing == 0) return SongEnd::Ended;
    TickEntry();
    if (seq.Playing == 0) {
      DrainBuffers(&sink);
      return SongEnd::Ended;
    }
    OfflineRun& run = ActivePlayer().Offline;
    bool looped = false;
    if (seq.RowsRead != run.RowsSeen) {
      run.RowsSeen = seq.RowsRead;
      // Visit comes first so that the row is marked even when SongLoops changed. The marks outlast
      // a Looped return, so a later call reports Looped again at the next row already played.
      looped = run.Visits.Visit(seq.CurrentRow.OrderNumber, seq.CurrentRow.RowNumber) ||
               seq.SongLoops != run.LoopsSeen;
      run.LoopsSeen = seq.SongLoops;
    }
    // Without a sink the buffers are still taken and released.
    DrainBuffers(looped && stop_at_loop ? nullptr : &sink);
    if (looped) return SongEnd::Looped;
  }
  return SongEnd::Playing;
}

void StopSongOffline() {
  Sequencer().Playing = 0;
  sound::FreeMixBuffers();
}

}  // namespace player
