/*
 * Measures a song by stepping the sequencer without mixing and counting base ticks until it ends,
 * repeats a row or reaches the limit.
 */
#include "player/playing_time.h"

#include <cstddef>

#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_start.h"
#include "player/tick.h"

namespace player {

namespace {
constexpr uint32_t OrderSlots = 257;  // order positions 0..256
constexpr uint32_t RowSlots = 256;
constexpr size_t SlotCount = size_t{OrderSlots} * RowSlots;
}  // namespace

RowVisits::RowVisits() : seen_(SlotCount, false) {}

void RowVisits::Clear() { seen_.assign(SlotCount, false); }

bool RowVisits::Visit(uint16_t order, uint8_t row) {
  // Order 2, row 5 is flag 2 * 256 + 5 = 517. Orders above 256 share the last slot, which keeps
  // the index in range.
  const uint32_t index = (order < OrderSlots ? order : OrderSlots - 1) * RowSlots + row;
  const bool seen = seen_[index];
  seen_[index] = true;
  return seen;
}

PlayingTime MeasurePlayingTime(Song& song, uint32_t max_base_ticks) {
  PlayingTime result;
  if (!PrepareSongStart(song)) {
    result.end = SongEnd::Ended;
    return result;
  }
  SequencerState& seq = Sequencer();
  RowVisits visits;
  uint32_t rows_seen = seq.RowsRead;
  uint32_t loops_seen = seq.SongLoops;
  // ProcessRow clears Playing at the end of a non-looping song.
  seq.Playing = 1;
  // Both breaks come before the increment, so the tick that ends or repeats the song is not
  // counted. When the limit runs out, end keeps its initial Stalled.
  while (result.base_ticks < max_base_ticks) {
    if (!AdvanceSongTick(song)) {
      result.end = SongEnd::Ended;
      break;
    }
    if (seq.RowsRead != rows_seen) {
      rows_seen = seq.RowsRead;
      // The loop order may lead to a row not played before, which Visit alone would miss.
      if (seq.SongLoops != loops_seen ||
          visits.Visit(seq.CurrentRow.OrderNumber, seq.CurrentRow.RowNumber)) {
        result.end = SongEnd::Looped;
        break;
      }
    }
    ++result.base_ticks;
  }
  seq.Playing = 0;
  return result;
}

}  // namespace player
