// One channel's worth of a pattern: notes and effects packed apart, each
// holding only the range from its first to its last used row.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "player/note_cell.h"

namespace player {

constexpr int TrackRows = 256;

class Track {
 public:
  Track() = default;
  virtual ~Track();
  Track(const Track&) = delete;
  Track& operator=(const Track&) = delete;

  void SetName(std::string_view text);

  // Builds both arrays from cells for rows 0..255, replacing old ones.
  // Returns false when an array could not be allocated (it stays nil).
  bool Pack(const NoteCell (&cells)[TrackRows]);
  // Row is 1-based; rows outside the stored ranges read as empty.
  void GetRow(uint16_t row, NoteCell& cell) const;

  uint8_t* Name = nullptr;
  // first row (0-based), count, then count entries of sample, period (16-bit,
  // little-endian), volume.
  uint8_t* Notes = nullptr;
  // first row (0-based), count, then count entries of effect, parameter.
  uint8_t* Effects = nullptr;

 private:
  void FreeArrays();
};

}  // namespace player
