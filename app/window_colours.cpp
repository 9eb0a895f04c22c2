/*
 * Draws bevelled buttons and the page frame in three consecutive palette entries: face, light
 * edge, dark edge. Pixels hold only entry numbers, while SetEdgeColours puts the actual colours
 * into the hardware palette. Buttons share one set of entries, so drawing one with another face
 * colour also recolours those already on display. Buttons set their colours before drawing, the
 * page frame after it.
 */
#include "app/window_colours.h"

#include "app/reader_graphics.h"
#include "app/reader_state.h"
#include "gfx/dac_palette.h"
#include "gfx/image.h"

namespace app {
namespace {

void ClampOne(uint8_t& v) {
  // Bytes have no sign, so a negative step result shows as a high value: 10 - 30 wraps to 236 and
  // becomes 0.
  if (v & 0x80) {
    v = 0;
  } else if (v > 63) {
    v = 63;
  }
}

// The two edges of a raised outline with w and h as the callers compute
// them; `top_left` and `bottom_right` are the entries of the two edges.
void DrawEdges(gfx::Image& t, uint16_t x1, uint16_t y1, uint16_t w, uint16_t h, uint8_t top_left,
               uint8_t bottom_right) {
  const auto u16 = [](int v) { return static_cast<uint16_t>(v); };
  t.HLine(x1, y1, w, top_left);
  t.HLine(x1, u16(y1 + 1), u16(w - 1), top_left);
  t.VLine(x1, y1, h, top_left);
  t.VLine(u16(x1 + 1), y1, u16(h - 1), top_left);
  // The bottom line stops one pixel short of column x1 + w; the right edge, h + 1 long, fills that
  // corner.
  t.HLine(x1, u16(y1 + h), w, bottom_right);
  t.HLine(u16(x1 + 1), u16(y1 + h - 1), u16(w - 1), bottom_right);
  t.VLine(u16(x1 + w), y1, u16(h + 1), bottom_right);
  t.VLine(u16(x1 + w - 1), u16(y1 + 1), u16(h - 1), bottom_right);
}

void DrawButton(gfx::Image& t, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, Colour colour,
                bool pressed) {
  const uint8_t b = Reader().ButtonColour;
  SetEdgeColours(b, colour, 25, 30);
  // The extra 1 puts the right edge at x2 - 1, while the bottom edge lies on y2: x1 = 10 and x2 =
  // 110 give w = 99 and column 109.
  const auto w = static_cast<uint16_t>(x2 - x1 - 1);
  const auto h = static_cast<uint16_t>(y2 - y1);
  t.Bar(static_cast<uint16_t>(x1 + 2), static_cast<uint16_t>(y1 + 2),
        static_cast<uint16_t>(x1 + w - 2), static_cast<uint16_t>(y1 + h - 2), b);
  const auto light = static_cast<uint8_t>(b + 1);
  const auto dark = static_cast<uint8_t>(b + 2);
  DrawEdges(t, x1, y1, w, h, pressed ? dark : light, pressed ? light : dark);
}

// Every button of a menu asks for the same three colours: an entry that
// already holds its colour is left alone, since each DAC write waits for the
// display's retrace. What shows is the same.
void SetHardwareColour(uint8_t index, Colour c) {
  gfx::DacPalette& dac = *Graphics().Hardware;
  uint8_t r = 0, g = 0, b = 0;
  dac.GetColor(index, r, g, b);
  if (r != c.r || g != c.g || b != c.b) dac.SetColor(index, c.r, c.g, c.b);
}

}  // namespace

void ClampColour(uint8_t& r, uint8_t& g, uint8_t& b) {
  ClampOne(r);
  ClampOne(g);
  ClampOne(b);
}

Colour ColourStep(Colour face, int delta) {
  Colour c{static_cast<uint8_t>(face.r + delta), static_cast<uint8_t>(face.g + delta),
           static_cast<uint8_t>(face.b + delta)};
  ClampColour(c.r, c.g, c.b);
  return c;
}

void SetEdgeColours(uint8_t first, Colour face, int up, int down) {
  // Clamping must come before the step: a face of 120 plus 25 is 145, which would count as
  // negative and turn the light edge black.
  ClampColour(face.r, face.g, face.b);
  const Colour light = ColourStep(face, up);
  // Dark starts from the clamped light edge: face 50, up 25, down 30 gives 63 and then 33, not 45.
  const Colour dark = ColourStep(light, -down);
  const Colour colours[3] = {face, light, dark};
  for (uint8_t i = 0; i < 3; ++i) SetHardwareColour(static_cast<uint8_t>(first + i), colours[i]);
}

void DrawRaisedButton(gfx::Image& target, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                      Colour colour) {
  DrawButton(target, x1, y1, x2, y2, colour, false);
}

void DrawPressedButton(gfx::Image& target, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                       Colour colour) {
  DrawButton(target, x1, y1, x2, y2, colour, true);
}

void DrawPageFrame(gfx::Image& t, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                   Colour colour) {
  const uint8_t p = Reader().PageFrameColour;
  gfx::DacPalette& dac = *Graphics().Hardware;
  // Anything already drawn in these three entries turns black as well.
  for (int i = 0; i < 3; ++i) dac.SetColor(static_cast<uint8_t>(p + i), 0, 0, 0);
  const auto w = static_cast<uint16_t>(x2 - x1);
  const auto h = static_cast<uint16_t>(y2 - y1);
  t.Bar(static_cast<uint16_t>(x1 + 2), static_cast<uint16_t>(y1 + 2),
        static_cast<uint16_t>(x1 + w - 2), static_cast<uint16_t>(y1 + h - 2), p);
  DrawEdges(t, x1, y1, w, h, static_cast<uint8_t>(p + 1), static_cast<uint8_t>(p + 2));
  t.Rectangle(static_cast<uint16_t>(x1 + 4), static_cast<uint16_t>(y1 + 4),
              static_cast<uint16_t>(x1 + w - 4), static_cast<uint16_t>(y1 + h - 4), 0);
  // Must stay last, as this call makes the finished frame visible.
  SetEdgeColours(p, colour, 10, 20);
}

}  // namespace app
