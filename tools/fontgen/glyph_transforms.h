// The transforms that derive a face from an upright source face. Each works
// on one 8 x 16 glyph; bits pushed past the cell's edge are lost.
#pragma once
#include "tools/fontgen/psf_font.h"

namespace fontgen {

// Stems of exactly two pixels become one: in every row, a run of two set
// pixels loses its right pixel. Longer runs (bars, serifs) stay.
Glyph Thin(const Glyph& glyph);

// Shears the glyph by rows: the top rows move one pixel right, the rows from
// the lower half of the capitals down one pixel left, so upright strokes
// lean like handwriting.
Glyph Slant(const Glyph& glyph);

// Cuts the outer corner pixel of every square corner whose two arms run on
// for at least two pixels, so boxes and bowls get rounded corners while dots
// and thin joins stay whole.
Glyph RoundCorners(const Glyph& glyph);

}  // namespace fontgen
