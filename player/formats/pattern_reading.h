// Order and pattern helpers of the loaders whose patterns are fixed blocks
// of rows, each row the cells of every channel in turn (MOD, STM, 669).
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "player/file_stream.h"
#include "player/loader.h"
#include "player/pattern.h"
#include "player/song.h"
#include "player/track.h"

namespace player {

// Sets the song to the positions up to the last one whose byte is below
// `end` (STM and 669 mark unused positions so); entries of `end` and above
// inside the song stay, naming patterns past it. Pattern numbers become
// 1-based. Returns the song length.
inline uint16_t ReadOrderList(Song& song, const uint8_t* orders, uint16_t count, uint8_t end) {
  uint16_t length = 0;
  for (uint16_t i = 1; i <= count; ++i) {
    if (orders[i - 1] < end) length = i;
  }
  song.SongLength = length;
  for (uint16_t i = 1; i <= length; ++i) {
    song.SetOrderPattern(i, static_cast<uint8_t>(orders[i - 1] + 1));
  }
  return length;
}

struct PatternBlocks {
  uint16_t count;       // patterns in the file
  uint8_t channels;     // cells per row
  uint8_t rows;         // rows stored per pattern
  uint32_t cell_bytes;  // bytes per stored cell
  // Channels per stored block of rows: 0 for all of them; 4 when channels
  // 1-4 of all rows come first, then 5-8 ("FLT8").
  uint8_t channel_group = 0;
};

// Reads `blocks.count` patterns from the stream. Every channel of a pattern
// becomes a track of its own, numbered on through all patterns: pattern p,
// channel c gets track (p - 1) x channels + c. `first_rows(p)` gives the row
// count pattern p starts with; `convert(bytes, row, row_count)` turns one
// stored cell into a NoteCell and may lower row_count (a break ends the
// pattern at its row). A pattern the file ends inside leaves the status
// Truncated, the patterns before it kept; a pattern or track that cannot
// be had, NoMemory.
template <typename FirstRows, typename Convert>
void ReadPatternBlocks(Song& song, FileStream& stream, const PatternBlocks& blocks,
                       FirstRows first_rows, Convert convert) {
  std::vector<uint8_t> data(uint32_t{blocks.rows} * blocks.channels * blocks.cell_bytes);
  NoteCell cells[TrackRows];
  uint16_t track_number = 0;
  for (uint16_t p = 1; p <= blocks.count; ++p) {
    Pattern* pattern = song.GetPattern(p);
    if (pattern == nullptr) {
      FailLoad(song, LoadStatus::NoMemory, "no memory for pattern " + std::to_string(p));
      return;
    }
    uint8_t row_count = first_rows(p);
    pattern->SetRowCount(row_count);
    stream.Read(data.data(), static_cast<uint32_t>(data.size()));
    if (stream.Status != StreamStatus::Ok) {
      FailLoad(song, LoadStatus::Truncated, "the file ends inside pattern " + std::to_string(p));
      return;
    }
    const uint32_t group = blocks.channel_group == 0 ? blocks.channels : blocks.channel_group;
    for (uint8_t c = 1; c <= blocks.channels; ++c) {
      std::fill(std::begin(cells), std::end(cells), NoteCell{});
      const uint32_t block = (c - 1u) / group, column = (c - 1u) % group;
      for (int row = 0; row < blocks.rows; ++row) {
        const uint32_t cell = (block * blocks.rows + row) * group + column;
        const uint8_t* bytes = data.data() + cell * blocks.cell_bytes;
        cells[row] = convert(bytes, row, row_count);
      }
      ++track_number;
      Track* track = song.GetTrack(track_number);
      if (track == nullptr || !track->Pack(cells)) {
        FailLoad(song, LoadStatus::NoMemory,
                 "no memory for the tracks of pattern " + std::to_string(p));
        return;
      }
      pattern->SetTrackNumber(c, track_number);
    }
    pattern->SetRowCount(row_count);
  }
}

}  // namespace player
