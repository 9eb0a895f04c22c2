// MemoryPalette: a table-only palette with block copies and fades that jump
// straight to their target (it never waits for the display).
#pragma once
#include "gfx/palette.h"

namespace gfx {

class MemoryPalette : public Palette {
 public:
  MemoryPalette() = default;

  // Replaced slots 12, 16, 18, 19 and 20.
  void ClearRange(uint8_t start, uint8_t end) override;
  void SetRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* source) override;
  void FadeRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                 uint16_t steps) override;
  void FadeRange8(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                  uint16_t steps) override;
  void FadeToBlack(uint8_t start, uint8_t end, uint16_t steps) override;
};

}  // namespace gfx
