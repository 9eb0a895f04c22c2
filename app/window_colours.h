// The 3-D look of the reader's windows and buttons: colour steps from one
// face colour, and the raised, pressed and page-frame outlines drawn in
// three palette entries each (face, light edge, dark edge).
#pragma once
#include <cstdint>

namespace gfx {
class Image;
}

namespace app {

// 6-bit red, green and blue, as the DAC takes them.
struct Colour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

// Clamps each component to 0..63: a byte with its top bit set is a negative
// result of a colour step and becomes 0; any other value above 63 becomes 63.
void ClampColour(uint8_t& r, uint8_t& g, uint8_t& b);

// face + delta in byte arithmetic, then clamped.
Colour ColourStep(Colour face, int delta);

// Writes face, light and dark into hardware entries first..first+2 (they show
// at once): light = face + up, dark = light - down, clamped after each step.
void SetEdgeColours(uint8_t first, Colour face, int up, int down);

// 3-D buttons in the ButtonColour entries, face `colour`, light edge
// +25, dark edge -30 from the light one. w = x2 - x1 - 1, h = y2 - y1.
void DrawRaisedButton(gfx::Image& target, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                      Colour colour);
// The same with the edges exchanged: dark at the top and left.
void DrawPressedButton(gfx::Image& target, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                       Colour colour);

// The article window in the PageFrameColour entries: drawn while they are
// black, so that the frame appears only once it is finished.
void DrawPageFrame(gfx::Image& target, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                   Colour colour);

}  // namespace app
