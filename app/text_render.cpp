#include "app/text_render.h"

#include <cstddef>
#include <string>

#include "app/font_table.h"
#include "app/reader_state.h"
#include "app/text_helpers.h"

namespace app {
namespace {

constexpr uint8_t kColourCode = 3;
constexpr uint8_t kFrameCode = 4;
constexpr uint8_t kNoJustifyCode = 5;
constexpr uint8_t kFontCode = 6;
constexpr uint8_t kSpace = 32;
constexpr uint16_t kCellWidth = 8;
constexpr size_t kFullLineCells = 59;  // 472 pixels
constexpr size_t kJustifyAfter = 45;   // lines of 45 bytes or fewer keep 8-pixel spaces
// A code and its parameter byte occupy two cells but take no width.
constexpr uint16_t kCodeWithParameter = 2 * kCellWidth;

uint8_t Byte(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// Puts one pixel, and its shadow first when asked. Pixels that fall outside
// the target are dropped: coordinates wrap at 16 bits and a line may be
// wider than the image.
class Plotter {
 public:
  Plotter(gfx::Image& target, bool shadow)
      : target_(target), shadow_(shadow), shadow_colour_(Reader().ShadowColour) {}

  void Pixel(uint16_t px, uint16_t py, uint8_t colour) {
    if (shadow_) Put(static_cast<uint16_t>(px + 1), static_cast<uint16_t>(py + 1), shadow_colour_);
    Put(px, py, colour);
  }

 private:
  void Put(uint16_t px, uint16_t py, uint8_t colour) {
    if (px < target_.Width && py < target_.Height) target_.PutPixel(px, py, colour);
  }

  gfx::Image& target_;
  bool shadow_;
  uint8_t shadow_colour_;
};

// The extra pixels each justified space gets. Long lines are spread to 59
// cells; a line with more visible bytes than that would get a negative
// amount and is drawn unjustified instead.
uint16_t JustificationAmount(std::string_view s) {
  size_t visible = 0;
  for (size_t i = 0; i < s.size(); ++i) visible += Byte(s, i) >= kSpace;
  size_t spaces = 0;
  if (s.size() > kJustifyAfter) {
    const std::string t = TrimBoth(s);
    for (char c : t) spaces += static_cast<uint8_t>(c) == kSpace;
  }
  if (spaces == 0 || visible > kFullLineCells) return 0;
  const double amount = (static_cast<double>(kFullLineCells) - static_cast<double>(visible)) *
                        kCellWidth / static_cast<double>(spaces);
  return static_cast<uint16_t>(amount);  // truncated towards zero; at most 472
}

// The outline pair of a framed span from `left` (3 pixels before the opening
// cell) to the closing cell at `right`. An outline with a corner off the
// target (or past the 16-bit range) is left out.
void FrameSpan(gfx::Image& target, int32_t left, uint16_t right, uint16_t y, uint8_t colour) {
  auto inside = [&](int32_t v, uint16_t size) { return v >= 0 && v < size; };
  auto outline = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!inside(x1, target.Width) || !inside(x2, target.Width) || !inside(y1, target.Height) ||
        !inside(y2, target.Height))
      return;
    target.Rectangle(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1),
                     static_cast<uint16_t>(x2), static_cast<uint16_t>(y2), colour);
  };
  outline(left, int32_t{y} - 1, right, int32_t{y} + 15);
  outline(left - 1, int32_t{y} - 2, int32_t{right} + 1, int32_t{y} + 16);
}

}  // namespace

void DrawMenuText(gfx::Image& target, uint16_t x, uint16_t y, std::string_view text,
                  uint8_t& colour, bool shadow) {
  Plotter plot(target, shadow);
  const uint8_t palette_base = Reader().TextPaletteBase;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = Byte(text, i);
    const auto cx = static_cast<uint16_t>(x + kCellWidth * i);
    if (b > kSpace) {
      const uint8_t* glyph = FontGlyph(0, b);
      for (uint16_t k = 0; k < GlyphRows; ++k)
        for (uint16_t m = 0; m < 8 && glyph[k] != 0; ++m)
          if (glyph[k] & (0x80 >> m))
            plot.Pixel(static_cast<uint16_t>(cx + m), static_cast<uint16_t>(y + k), colour);
    } else if (b == kColourCode && i + 1 < text.size()) {
      colour = static_cast<uint8_t>(palette_base + Byte(text, ++i));
      x = static_cast<uint16_t>(x - kCodeWithParameter);
    }
  }
}

void DrawTextLine(gfx::Image& target, uint16_t x, uint16_t y, uint16_t max_x, std::string_view text,
                  uint8_t& colour, bool shadow) {
  ReaderState& reader = Reader();
  Plotter plot(target, shadow);
  const std::string s = TrimRight(text);
  const uint16_t amount = JustificationAmount(s);

  bool started = false;  // a glyph has been drawn
  bool justify = true;   // until a code 5
  bool span_open = false;
  int32_t span_left = 0;
  uint8_t span_colour = 0;
  bool plotted = false;  // last_x holds a value
  uint16_t last_x = 0;

  for (size_t j = 0; j < s.size(); ++j) {
    const uint8_t b = Byte(s, j);
    const auto cx = static_cast<uint16_t>(x + kCellWidth * j);
    if (b > kSpace) {
      started = true;
      const uint8_t* glyph = FontGlyph(reader.CurrentFont, b);
      for (uint16_t k = 0; k < GlyphRows; ++k) {
        for (uint16_t m = 0; m < 8 && glyph[k] != 0; ++m) {
          if (!(glyph[k] & (0x80 >> m))) continue;
          // Clipping: a pixel is plotted while the last x is within max_x,
          // so a line is cut just after its first pixel beyond it.
          if (plotted && last_x > max_x) continue;
          const auto px = static_cast<uint16_t>(cx + m);
          plot.Pixel(px, static_cast<uint16_t>(y + k), colour);
          last_x = px;
          plotted = true;
        }
      }
      continue;
    }

    last_x = cx;
    plotted = true;
    const bool has_parameter = j + 1 < s.size();
    switch (b) {
      case kColourCode:
        if (!has_parameter) break;  // a code without its byte is ignored
        colour = static_cast<uint8_t>(reader.TextPaletteBase + Byte(s, ++j));
        x = static_cast<uint16_t>(x - kCodeWithParameter);
        break;
      case kFrameCode:
        if (!has_parameter) break;
        if (!span_open) {
          span_left = int32_t{cx} - 3;
          span_open = true;
        } else {
          // The outlines take the opening code's colour: the closing code's
          // parameter is stored below but the next opening code replaces it.
          FrameSpan(target, span_left, cx, y, span_colour);
          span_open = false;
        }
        span_colour = static_cast<uint8_t>(reader.TextPaletteBase + Byte(s, ++j));
        x = static_cast<uint16_t>(x - kCodeWithParameter);
        break;
      case kNoJustifyCode:
        justify = false;
        x = static_cast<uint16_t>(x - kCellWidth);
        break;
      case kFontCode: {
        if (!has_parameter) break;
        const uint8_t font = Byte(s, ++j);
        if (font < FontCount) reader.CurrentFont = font;  // other numbers keep the face
        x = static_cast<uint16_t>(x - kCodeWithParameter);
        break;
      }
      case kSpace:
        if (started && justify) x = static_cast<uint16_t>(x + amount);
        break;
      default:
        break;  // a blank cell
    }
  }
}

}  // namespace app
