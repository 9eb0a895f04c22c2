// How long a song plays: the sequencer run without mixing until the song
// ends or comes back to a row it has already played.
#pragma once
#include <cstdint>
#include <vector>

namespace player {

class Song;

enum class SongEnd : uint8_t {
  Playing,  // neither end nor loop yet
  Ended,    // a non-looping song ran past its last row
  Looped,   // went on at the loop order, or a jump came back to a row already played
  Stalled,  // the tick limit passed without either (tempo 0, say)
};

// The (order, row) pairs played so far; a second visit means the song loops.
class RowVisits {
 public:
  RowVisits();
  void Clear();
  // True when the row was visited before; marks it.
  bool Visit(uint16_t order, uint8_t row);

 private:
  std::vector<bool> seen_;
};

struct PlayingTime {
  uint32_t base_ticks = 0;  // 1/50 s each
  SongEnd end = SongEnd::Stalled;
};

// Runs `song` from its start (the order requests apply) without mixing.
// Only while no song plays: it uses the sequencer's state, and leaves
// Playing 0. Ten hours of base ticks without an end count as Stalled.
PlayingTime MeasurePlayingTime(Song& song, uint32_t max_base_ticks = 50u * 3600u * 10u);

}  // namespace player
