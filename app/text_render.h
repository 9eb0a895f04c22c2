// The reader's own text output: menu items and article lines drawn pixel by
// pixel from the FontTable through the target's PutPixel (and Rectangle for
// framed spans), so the same code draws on the Screen and on off-screen
// images.
//
// Both read TextPaletteBase and ShadowColour from the reader state;
// DrawTextLine also reads and changes CurrentFont (app/reader_state.h).
// Nothing is drawn outside the target, whatever the text holds.
#pragma once
#include <cstdint>
#include <string_view>

#include "gfx/image.h"

namespace app {

// A menu item in face 0 from cell origin (x, y). Only code 3 (colour :=
// TextPaletteBase + next byte, no width) is honoured; every other byte up to
// 32 is a blank cell. `colour` is in/out: a code 3 change reaches the caller.
// With `shadow`, each pixel first puts ShadowColour one pixel down and right.
void DrawMenuText(gfx::Image& target, uint16_t x, uint16_t y, std::string_view text,
                  uint8_t& colour, bool shadow);

// One article line in CurrentFont from cell origin (x, y): control codes 3
// (colour), 4 (framed span), 5 (no justification after it) and 6 (face),
// justification of long lines to 59 cells, and the cut after the first
// pixel beyond max_x. `colour` is in/out as for DrawMenuText.
//
// Input the pages should not hold: a line with more than 59 visible bytes is
// drawn unjustified (its amount would be negative); a face number above 5
// keeps the current face; a code whose parameter byte would lie past the end
// of the line is a blank cell. An outline of a framed span that would leave
// the target is not drawn.
void DrawTextLine(gfx::Image& target, uint16_t x, uint16_t y, uint16_t max_x, std::string_view text,
                  uint8_t& colour, bool shadow);

}  // namespace app
