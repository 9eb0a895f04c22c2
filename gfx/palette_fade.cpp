// Palette fades of the table-only base class: intermediate colours go
// through SetColor, one full pass per step, and the target is set exactly at
// the end. No step waits for anything; DacPalette has its own timed fade.
#include <array>
#include <cstdint>

#include "gfx/palette.h"

namespace gfx {

namespace {

// cur + k * (target - cur) div steps, in signed 32-bit arithmetic that
// truncates toward zero.
uint8_t Between(int current, int target, int k, int steps) {
  return static_cast<uint8_t>(current + k * (target - current) / steps);
}

void SteppedFade(Palette& palette, uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                 uint16_t steps, int target_shift) {
  if (end < start) return;
  const int n = end - start;
  std::array<uint8_t, PaletteTableBytes> current{};
  for (int j = 0; j <= n; ++j) {
    uint8_t* entry = current.data() + EntryOffset(j);
    palette.GetColor(static_cast<uint8_t>(first + j), entry[0], entry[1], entry[2]);
  }
  for (int k = 0; k < steps; ++k) {
    for (int j = 0; j <= n; ++j) {
      const uint8_t* from = current.data() + EntryOffset(j);
      const uint8_t* to = target + EntryOffset(start + j);
      palette.SetColor(static_cast<uint8_t>(first + j),
                       Between(from[0], to[0] >> target_shift, k, steps),
                       Between(from[1], to[1] >> target_shift, k, steps),
                       Between(from[2], to[2] >> target_shift, k, steps));
    }
  }
}

}  // namespace

void Palette::FadeRange(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                        uint16_t steps) {
  if (steps > 1) SteppedFade(*this, first, start, end, target, steps, 0);
  SetRange(first, start, end, target);
}

void Palette::FadeRange8(uint8_t first, uint8_t start, uint8_t end, const uint8_t* target,
                         uint16_t steps) {
  if (steps > 1) SteppedFade(*this, first, start, end, target, steps, 2);
  SetRange8(first, start, end, target);
}

void Palette::FadeToBlack(uint8_t start, uint8_t end, uint16_t steps) {
  if (end < start) return;
  const std::array<uint8_t, PaletteTableBytes> black{};
  FadeRange(start, 0, static_cast<uint8_t>(end - start), black.data(), steps);
}

}  // namespace gfx
