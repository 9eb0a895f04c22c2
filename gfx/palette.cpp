// Palette: the table-only base class. Every range operation goes entry by
// entry through the virtual SetColor, so a derived class that overrides
// SetColor (DacPalette) changes them all.
#include "gfx/palette.h"

#include <algorithm>

#include "gfx/graph_error.h"
#include "mem/heap.h"

namespace gfx {

namespace {

// Squared distance, with no root taken because callers just compare results. The largest value, 3
// x 255 x 255 = 195075, fits an int.
int Distance(const uint8_t* entry, uint8_t r, uint8_t g, uint8_t b) {
  const int dr = entry[0] - r;
  const int dg = entry[1] - g;
  const int db = entry[2] - b;
  return dg * dg + dr * dr + db * db;
}

// One component of a gradient: the difference is a signed byte and the
// division truncates toward zero, so entry i2 lands exactly on c2.
uint8_t Ramp(uint8_t c1, uint8_t c2, int k, int n) {
  // From 63 to 0 the masked difference is 193, which becomes -63; with n = 4, step 1 gives 63 - 15
  // = 48. A difference outside -128..127 still ends on c2 but runs the other way: 0 to 200 steps
  // by -56 in all and passes 228 halfway.
  int difference = (c2 - c1) & 0xFF;
  if (difference > 127) difference -= 256;
  return static_cast<uint8_t>(c1 + k * difference / n);
}

}  // namespace

int BlockEntries(uint8_t first, uint8_t start, uint8_t end) {
  if (end < start) return 0;
  // Limits the count at the target's end: first 250 with range 0..9 gives min(10, 6) = 6. SetRange
  // below wraps to entry 0 instead.
  return std::min(end - start + 1, PaletteEntries - first);
}

Palette::Palette() {
  void* block = nullptr;
  mem::ObjectMemory().GetMem(block, PaletteTableBytes);
  if (block == nullptr) {
    SetGraphError(GraphCode::NoMemory);
    return;
  }
  Table = static_cast<uint8_t*>(block);
  // Success also replaces an earlier error code, so look at a pending GraphError before making a
  // palette.
  SetGraphError(GraphCode::None);
}

Palette::~Palette() {
  if (Table == nullptr) return;
  void* block = Table;
  mem::ObjectMemory().FreeMem(block, PaletteTableBytes);
  Table = nullptr;
}

void Palette::GetColor(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b) {
  if (Table == nullptr) {
    r = g = b = 0;
    return;
  }
  const uint8_t* entry = Table + EntryOffset(index);
  r = entry[0];
  g = entry[1];
  b = entry[2];
}

void Palette::GetColor8(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b) {
  GetColor(index, r, g, b);
  // Scales 6 bits to 8 by a factor of 4, so full intensity 63 reads as 252, not 255. SetColor8's
  // shift by 2 turns 252 back into 63.
  r = static_cast<uint8_t>(r * 4);
  g = static_cast<uint8_t>(g * 4);
  b = static_cast<uint8_t>(b * 4);
}

uint8_t* Palette::EntryAddress(uint8_t index) {
  // Writes through this pointer bypass SetColor, so an override of SetColor does not see them.
  return Table == nullptr ? nullptr : Table + EntryOffset(index);
}

void Palette::CopyTo(Palette& target, uint8_t first, uint8_t start, uint8_t end) {
  if (Table != nullptr) target.SetRange(first, start, end, Table);
}

void Palette::FadeTo(Palette& target, uint8_t first, uint8_t start, uint8_t end, uint16_t steps) {
  // The target's entries are the ones that move, towards this palette's colours; this table is the
  // source.
  if (Table != nullptr) target.FadeRange(first, start, end, Table, steps);
}

uint8_t Palette::NearestColor(uint8_t r, uint8_t g, uint8_t b) {
  if (Table == nullptr) return 0;
  int best = 0;
  int best_distance = Distance(Table, r, g, b);
  // Stops early on an exact match. The strict comparison below lets the lowest index win a tie.
  for (int i = 0; i < PaletteEntries && best_distance != 0; ++i) {
    const int d = Distance(Table + EntryOffset(i), r, g, b);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

uint8_t Palette::NearestColor8(uint8_t r, uint8_t g, uint8_t b) {
  // The table holds 6-bit components, so 8-bit input is reduced before distances are measured.
  return NearestColor(r >> 2, g >> 2, b >> 2);
}

uint8_t Palette::FarthestColor(uint8_t r, uint8_t g, uint8_t b) {
  if (Table == nullptr) return 0;
  int best = 0;
  // Below any real distance, so entry 0 is taken first even when its distance is 0. Later entries
  // must be strictly farther, so ties keep the lowest index.
  int best_distance = -1;
  for (int i = 0; i < PaletteEntries; ++i) {
    const int d = Distance(Table + EntryOffset(i), r, g, b);
    if (d > best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

uint8_t Palette::FarthestColor8(uint8_t r, uint8_t g, uint8_t b) {
  return FarthestColor(r >> 2, g >> 2, b >> 2);
}

void Palette::SetColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  if (Table == nullptr) return;
  uint8_t* entry = Table + EntryOffset(index);
  entry[0] = r;
  entry[1] = g;
  entry[2] = b;
}

void Palette::SetColor8(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  SetColor(index, r >> 2, g >> 2, b >> 2);
}

void Palette::ClearRange(uint8_t start, uint8_t end) {
  // The counter is an int because a byte counter would wrap at 255 and the loop would not end when
  // end is 255.
  for (int i = start; i <= end; ++i) SetColor(static_cast<uint8_t>(i), 0, 0, 0);
}

void Palette::SetMean(uint8_t index, uint8_t i1, uint8_t i2) {
  uint8_t r1, g1, b1, r2, g2, b2;
  GetColor(i1, r1, g1, b1);
  GetColor(i2, r2, g2, b2);
  // Both colours are read before the write, so index may equal i1 or i2. The mean rounds down: 10
  // and 13 give 11.
  SetColor(index, static_cast<uint8_t>((r1 + r2) / 2), static_cast<uint8_t>((g1 + g2) / 2),
           static_cast<uint8_t>((b1 + b2) / 2));
}

// A ramp needs i2 > i1; any other pair leaves the palette unchanged.
void Palette::Gradient(uint8_t i1, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t i2, uint8_t r2,
                       uint8_t g2, uint8_t b2) {
  if (i2 <= i1) return;
  // At least 1 after the test above, which keeps Ramp from dividing by zero.
  const int n = i2 - i1;
  for (int k = 0; k <= n; ++k) {
    SetColor(static_cast<uint8_t>(i1 + k), Ramp(r1, r2, k, n), Ramp(g1, g2, k, n),
             Ramp(b1, b2, k, n));
  }
}

void Palette::Gradient8(uint8_t i1, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t i2, uint8_t r2,
                        uint8_t g2, uint8_t b2) {
  // After the shift each component is 0..63, so the differences fit the signed byte in Ramp and no
  // ramp runs the wrong way round.
  Gradient(i1, r1 >> 2, g1 >> 2, b1 >> 2, i2, r2 >> 2, g2 >> 2, b2 >> 2);
}

// Entry by entry: the target index is a byte, so it wraps past 255.
void Palette::SetRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* source) {
  for (int i = start; i <= end; ++i) {
    // Source points at entry 0 of its table, not at entry start. With first 250 and range 10..19,
    // source entry 15 goes to 255, entry 16 to 0 and entry 19 to 3.
    const uint8_t* entry = source + EntryOffset(i);
    SetColor(static_cast<uint8_t>(first + i - start), entry[0], entry[1], entry[2]);
  }
}

void Palette::SetRange8(uint8_t first, uint8_t start, uint8_t end, const uint8_t* source) {
  for (int i = start; i <= end; ++i) {
    const uint8_t* entry = source + EntryOffset(i);
    // Calls SetColor directly, so an override of SetColor8 plays no part here.
    SetColor(static_cast<uint8_t>(first + i - start), entry[0] >> 2, entry[1] >> 2, entry[2] >> 2);
  }
}

}  // namespace gfx
