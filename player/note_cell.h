// The note cell: what every loader writes and the sequencer reads.
#pragma once
#include <cstdint>

namespace player {

// Six bytes of content in the order the format gives them. The struct is not
// packed: the period keeps its natural alignment so that it can be used by
// reference; the packed form of a cell lives in Track's arrays.
struct NoteCell {
  uint8_t Sample = 0;     // sample number, 0 = none
  uint16_t Period = 0;    // Amiga period, 0 = no note
  uint8_t Volume = 0;     // 0 = none, otherwise volume + 1 (1..65)
  uint8_t Effect = 0;     // internal effect code (effect_codes.h)
  uint8_t Parameter = 0;  // its parameter
};

// The note part is the first four bytes, the effect part the last two.
inline bool HasNote(const NoteCell& cell) {
  return cell.Sample != 0 || cell.Period != 0 || cell.Volume != 0;
}

}  // namespace player
