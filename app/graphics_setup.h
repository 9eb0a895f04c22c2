// Graphics start-up: palettes, the Screen, the background picture faded in,
// the pointer and the text colours.
#pragma once
#include <cstdint>

namespace gfx {
class Palette;
}

namespace app {

void SetUpGraphics();

// Writes the 16 article text colours into the palette's table at entries
// base..base+15 (not the DAC) and sets ShadowColour to base + 8.
void SetTextPalette(gfx::Palette& palette, uint8_t base);

}  // namespace app
