// How the reader reads one article line: the cell each byte takes, the
// control codes 3 (colour), 4 (framed span), 5 (no justification after it)
// and 6 (face), and the extra width justified spaces get. DrawTextLine turns
// the result into pixels; vzmake html turns it into a web page, so both
// follow the same rules.
//
// The decoder calls, in line order, on a Sink:
//   Glyph(cx, byte, font)       a byte above 32 at cell x `cx`
//   Cell(cx, byte, justified, blank)  any other byte; `blank` when it
//                               takes a cell's width (a space, or a byte that
//                               is no code), `justified` for a space that
//                               gets the justification amount after it
//   Colour(colour)              a code 3: palette entry `colour` from here
//   FrameOpen(cx)               a code 4 opening a span at cell x `cx`
//   FrameClose(left, right, colour)  the closing code 4: outlines from
//                               `left` (3 pixels before the opening cell) to
//                               the closing cell `right`, in `colour`
//   NoJustify()                 a code 5
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/font_table.h"
#include "app/line_codes.h"
#include "app/text_helpers.h"

namespace app {

// The extra pixels each justified space of the line `s` (trimmed on the
// right, terminator included) gets. Long lines are spread to 59 cells; a
// line with more visible bytes than that would get a negative amount and is
// drawn unjustified instead.
inline uint16_t JustificationAmount(std::string_view s) {
  size_t visible = 0;
  for (char c : s) visible += static_cast<uint8_t>(c) >= 32;
  size_t spaces = 0;
  if (s.size() > LineJustifyAfter) {
    const std::string t = TrimBoth(s);
    for (char c : t) spaces += static_cast<uint8_t>(c) == 32;
  }
  if (spaces == 0 || visible > LineFullCells) return 0;
  const double amount = (static_cast<double>(LineFullCells) - static_cast<double>(visible)) *
                        LineCellWidth / static_cast<double>(spaces);
  return static_cast<uint16_t>(amount);  // truncated towards zero; at most 472
}

// Decodes `text` (a stored line with its terminator) from cell origin x.
// `colour` and `font` are in/out: what a line changes holds for the next.
// A face number above 5 keeps the current face; a code whose parameter
// byte would lie past the end of the line is a blank cell.
template <typename Sink>
void DecodeTextLine(std::string_view text, uint16_t x, uint8_t palette_base, uint8_t& colour,
                    uint8_t& font, Sink& sink) {
  const std::string s = TrimRight(text);
  const uint16_t amount = JustificationAmount(s);
  // A code and its parameter byte occupy two cells but take no width.
  constexpr uint16_t kCodeWithParameter = 2 * LineCellWidth;
  bool started = false;  // a glyph has been read
  bool justify = true;   // until a code 5
  bool span_open = false;
  int32_t span_left = 0;
  uint8_t span_colour = 0;

  for (size_t j = 0; j < s.size(); ++j) {
    const auto b = static_cast<uint8_t>(s[j]);
    const auto cx = static_cast<uint16_t>(x + LineCellWidth * j);
    if (b > 32) {
      started = true;
      sink.Glyph(cx, b, font);
      continue;
    }
    const bool justified = b == 32 && started && justify;
    const bool has_parameter = j + 1 < s.size();
    const bool code =
        b == LineNoJustifyCode ||
        (has_parameter && (b == LineColourCode || b == LineFrameCode || b == LineFontCode));
    sink.Cell(cx, b, justified, !code);
    switch (b) {
      case LineColourCode:
        if (!has_parameter) break;  // a code without its byte is ignored
        colour = static_cast<uint8_t>(palette_base + static_cast<uint8_t>(s[++j]));
        sink.Colour(colour);
        x = static_cast<uint16_t>(x - kCodeWithParameter);
        break;
      case LineFrameCode:
        if (!has_parameter) break;
        if (!span_open) {
          span_left = int32_t{cx} - 3;
          span_open = true;
          sink.FrameOpen(cx);
        } else {
          // The outlines take the opening code's colour: the closing code's
          // parameter is stored below but the next opening code replaces it.
          sink.FrameClose(span_left, cx, span_colour);
          span_open = false;
        }
        span_colour = static_cast<uint8_t>(palette_base + static_cast<uint8_t>(s[++j]));
        x = static_cast<uint16_t>(x - kCodeWithParameter);
        break;
      case LineNoJustifyCode:
        justify = false;
        sink.NoJustify();
        x = static_cast<uint16_t>(x - LineCellWidth);
        break;
      case LineFontCode: {
        if (!has_parameter) break;
        const auto face = static_cast<uint8_t>(s[++j]);
        if (face < FontCount) font = face;  // other numbers keep the face
        x = static_cast<uint16_t>(x - kCodeWithParameter);
        break;
      }
      case 32:
        if (justified) x = static_cast<uint16_t>(x + amount);
        break;
      default:
        break;  // a blank cell
    }
  }
}

}  // namespace app
