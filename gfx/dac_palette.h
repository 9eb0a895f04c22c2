// DacPalette: the visible palette. Every change goes into the table and to
// the VGA DAC (write index 3C8h, read index 3C7h, data 3C9h), in time with
// the vertical retrace (bit 3 of input status register 1, 3DAh).
#pragma once
#include "gfx/palette.h"

namespace gfx {

class DacPalette : public Palette {
 public:
  DacPalette() = default;

  // Replaced slots 10, 12, 16 and 18.
  void SetColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b) override;
  void ClearRange(uint8_t start, uint8_t end) override;
  void SetRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* source) override;
  // A fade of s > 1 steps sends s intermediate palettes, one per retrace, the
  // last being the target itself; the table follows only at the end.
  void FadeRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                 uint16_t steps) override;

  // Slots 23..25.
  // Waits for a retrace, then writes one entry.
  virtual void WriteDacEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
  // Entries start..end of `table` into DAC entries first, first + 1, ... in
  // one burst at the start of the next retrace.
  virtual void WriteDacRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* table);
  // All 768 DAC bytes into Table.
  virtual void ReadDac();
};

}  // namespace gfx
