// MOD pattern cells into note cells with internal effect codes.
#pragma once
#include <cstdint>

#include "player/note_cell.h"

namespace player {

// Converts the four file bytes of the cell on `row` (0-based). A position
// jump or pattern break shortens `row_count` so that its row is the
// pattern's last.
NoteCell ConvertModCell(const uint8_t* bytes, int row, uint8_t& row_count);

}  // namespace player
