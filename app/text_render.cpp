#include "app/text_render.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/font_table.h"
#include "app/line_decoder.h"
#include "app/reader_state.h"
#include "app/text_helpers.h"
#include "platform/shown_text.h"

namespace app {
namespace {

constexpr uint8_t kColourCode = LineColourCode;
constexpr uint8_t kSpace = 32;
constexpr uint16_t kCellWidth = LineCellWidth;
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

// Draws what the decoder reads. Clipping: a pixel is plotted while the last
// x (of a pixel, or of a cell that is no glyph) is within max_x, so a line
// is cut just after its first pixel beyond it.
class LinePainter {
 public:
  LinePainter(gfx::Image& target, uint16_t y, uint16_t max_x, const uint8_t& colour, bool shadow)
      : target_(target), plot_(target, shadow), y_(y), max_x_(max_x), colour_(colour) {}

  void Glyph(uint16_t cx, uint8_t b, uint8_t font) {
    if (cx <= max_x_) {
      cells_.push_back({cx, b});
      shown_ = cells_.size();
    }
    const uint8_t* glyph = FontGlyph(font, b);
    for (uint16_t k = 0; k < GlyphRows; ++k) {
      for (uint16_t m = 0; m < 8 && glyph[k] != 0; ++m) {
        if (!(glyph[k] & (0x80 >> m))) continue;
        if (plotted_ && last_x_ > max_x_) continue;
        const auto px = static_cast<uint16_t>(cx + m);
        plot_.Pixel(px, static_cast<uint16_t>(y_ + k), colour_);
        last_x_ = px;
        plotted_ = true;
      }
    }
  }
  void Cell(uint16_t cx, uint8_t, bool, bool blank) {
    if (blank && cx <= max_x_) cells_.push_back({cx, ' '});
    last_x_ = cx;
    plotted_ = true;
  }
  void Colour(uint8_t) {}  // colour_ follows the caller's variable
  void FrameOpen(uint16_t) {}
  void FrameClose(int32_t left, uint16_t right, uint8_t colour) {
    FrameSpan(target_, left, right, y_, colour);
  }
  void NoJustify() {}

  // The line's glyphs and the blanks between them, for the host's text layer.
  std::vector<platform::TextCell> TakeCells() {
    cells_.resize(shown_);
    return std::move(cells_);
  }

 private:
  gfx::Image& target_;
  Plotter plot_;
  uint16_t y_, max_x_;
  const uint8_t& colour_;
  bool plotted_ = false;  // last_x_ holds a value
  uint16_t last_x_ = 0;
  std::vector<platform::TextCell> cells_;
  size_t shown_ = 0;  // cells up to the last glyph
};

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
  LinePainter painter(target, y, max_x, colour, shadow);
  DecodeTextLine(text, x, reader.TextPaletteBase, colour, reader.CurrentFont, painter);
  platform::ShowTextLine(y, painter.TakeCells());
}

}  // namespace app
