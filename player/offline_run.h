// Playing a song without an output device: what the output interrupt would
// do, one base tick at a time, for tools and tests. Each tick runs TickEntry
// and hands every buffer it mixed to a sink, which gives it straight back.
#pragma once
#include <cstdint>
#include <functional>

#include "player/playing_time.h"
#include "sound/mix_buffer_ring.h"

namespace player {

class Song;

using BufferSink = std::function<void(const sound::MixBufferHeader&)>;

// What RunTicks remembers between calls: the rows played, and the counts it
// last saw.
struct OfflineRun {
  RowVisits Visits;
  uint32_t RowsSeen = 0;
  uint32_t LoopsSeen = 0;
};

// StartSong without a device: the position set up as StartSong does, the
// buffers allocated, voices cleared, OutputRate = rate_hz, Playing 1. Raises
// MaxMixRate to rate_hz when below it, so a buffer holds 1/50 s. False when
// the order range is empty or the buffers cannot be had (LoadStatus becomes
// NoMemory then).
bool StartSongOffline(Song& song, uint16_t rate_hz);

// Runs up to `count` base ticks. Stops early with Ended when the song ends,
// or with Looped when it goes on at its loop order or comes back to a row it
// played before; with `stop_at_loop` the buffer of that tick (the first of
// the repeat) is not handed over. Playing otherwise.
SongEnd RunTicks(uint32_t count, const BufferSink& sink, bool stop_at_loop = false);

// Playing 0 and the buffers freed.
void StopSongOffline();

}  // namespace player
