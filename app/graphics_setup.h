// Graphics start-up: palettes, the Screen, the background picture faded in,
// the pointer and the text colours.
#pragma once
#include <array>
#include <cstdint>

#include "app/window_colours.h"

namespace gfx {
class Palette;
}

namespace app {

void SetUpGraphics();

// The 16 article text colours, 6-bit components: entry i of the text
// palette.
const std::array<Colour, 16>& TextColours();

// Writes the 16 article text colours into the palette's table at entries
// base..base+15 (not the DAC) and sets ShadowColour to base + 8.
void SetTextPalette(gfx::Palette& palette, uint8_t base);

}  // namespace app
