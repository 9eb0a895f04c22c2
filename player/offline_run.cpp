/*
 * Stands in for the output interrupt: StartSongOffline sets up the position, buffers and counters,
 * RunTicks calls TickEntry and empties the mix ring after it, and StopSongOffline frees the
 * buffers. The visited rows and the last seen counters live at file scope, so one song runs at a
 * time and a repeat is recognised across several RunTicks calls.
 */
#include "player/offline_run.h"

#include <algorithm>

#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_start.h"
#include "sound/mixer.h"

namespace player {
namespace {

RowVisits& Visits() {
  static RowVisits visits;
  return visits;
}
uint32_t rows_seen = 0;
uint32_t loops_seen = 0;

// Every full buffer goes to the sink (or nowhere) and is free again at once.
void DrainBuffers(const BufferSink* sink) {
  while (sound::MixBufferHeader* header = sound::TakeFullBuffer()) {
    if (sink != nullptr && *sink) (*sink)(*header);
    header->Full = 0;
  }
}

}  // namespace

bool StartSongOffline(Song& song, uint16_t rate_hz) {
  Playing = 0;
  MaxMixRate = std::max(MaxMixRate, rate_hz);
  PlayingSong = &song;
  if (!PrepareSongStart(song)) return false;
  if (!sound::AllocateMixBuffers()) {
    song.LoadStatus = LoadStatus::NoMemory;
    return false;
  }
  sound::ResetMixRing();
  sound::FillRefused = 0;
  sound::Voices.Clear();
  OutputRate = rate_hz;
  AutoLowerRate = 0;
  Visits().Clear();
  rows_seen = RowsRead;
  loops_seen = SongLoops;
  Playing = 1;
  return true;
}

SongEnd RunTicks(uint32_t count, const BufferSink& sink, bool stop_at_loop) {
  for (uint32_t i = 0; i < count; ++i) {
    if (Playing == 0) return SongEnd::Ended;
    TickEntry();
    if (Playing == 0) {
      DrainBuffers(&sink);
      return SongEnd::Ended;
    }
    bool looped = false;
    // Ticks inside a row leave RowsRead as it is; without this test a row's second tick would
    // count as a repeat.
    if (RowsRead != rows_seen) {
      rows_seen = RowsRead;
      // Visit stands first so that the row is marked even when SongLoops alone reports the repeat.
      looped =
          Visits().Visit(CurrentRow.OrderNumber, CurrentRow.RowNumber) || SongLoops != loops_seen;
      loops_seen = SongLoops;
    }
    DrainBuffers(looped && stop_at_loop ? nullptr : &sink);
    if (looped) return SongEnd::Looped;
  }
  return SongEnd::Playing;
}

void StopSongOffline() {
  Playing = 0;
  sound::FreeMixBuffers();
}

}  // namespace player
