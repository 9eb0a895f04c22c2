#include "tools/fontgen/glyph_transforms.h"

namespace fontgen {
namespace {

// Pixel (row, column) of a glyph; outside the cell reads clear.
bool At(const Glyph& g, int row, int column) {
  if (row < 0 || row >= 16 || column < 0 || column >= 8) return false;
  return (g[row] >> (7 - column)) & 1;
}

// Three bands of about four rows about the middle of the capitals: rows 0-4
// one pixel right, rows 5-8 in place, rows 9-15 one pixel left. Sources keep
// the outer columns free, so one pixel each way loses nothing.
int SlantShift(int row) { return row < 5 ? 1 : row < 9 ? 0 : -1; }

}  // namespace

Glyph Thin(const Glyph& glyph) {
  Glyph out = glyph;
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 7; ++column) {
      const bool pair = At(glyph, row, column) && At(glyph, row, column + 1) &&
                        !At(glyph, row, column - 1) && !At(glyph, row, column + 2);
      if (pair) out[row] = static_cast<uint8_t>(out[row] & ~(0x80 >> (column + 1)));
    }
  }
  return out;
}

Glyph Slant(const Glyph& glyph) {
  Glyph out;
  for (int row = 0; row < 16; ++row) {
    const int shift = SlantShift(row);
    out[row] = static_cast<uint8_t>(shift >= 0 ? glyph[row] >> shift : glyph[row] << -shift);
  }
  return out;
}

Glyph RoundCorners(const Glyph& glyph) {
  Glyph out = glyph;
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 8; ++column) {
      if (!At(glyph, row, column)) continue;
      for (int dy : {-1, 1}) {
        for (int dx : {-1, 1}) {
          // Open on the (-dy, -dx) sides, arms of two pixels towards dy and dx.
          const bool open = !At(glyph, row - dy, column) && !At(glyph, row, column - dx);
          const bool arms = At(glyph, row + dy, column) && At(glyph, row + 2 * dy, column) &&
                            At(glyph, row, column + dx) && At(glyph, row, column + 2 * dx);
          if (open && arms) out[row] = static_cast<uint8_t>(out[row] & ~(0x80 >> column));
        }
      }
    }
  }
  return out;
}

}  // namespace fontgen
