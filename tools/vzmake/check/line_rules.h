// The rules a stored article line must keep for the reader to draw it as
// written, shared by the builder (on the lines it encodes) and the checker
// (on the lines it finds). A stored line is its bytes and a 0 terminator;
// bytes below 32 are control codes: 3 c colour, 4 c framed span, 5 no
// justification, 6 f font.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/line_codes.h"
#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

// The codes and the article window's width in cells, as the reader has them.
using app::LineColourCode;
using app::LineFontCode;
using app::LineFrameCode;
using app::LineFullCells;
using app::LineNoJustifyCode;

constexpr uint8_t ArticleEndMarker = 255;
constexpr size_t MaxStoredLineBytes = 255;  // terminator included
constexpr uint8_t MaxColour = 15;
constexpr uint8_t MaxFont = 5;

struct LineProblem {
  Severity severity;
  std::string reason;
};

// Checks one line, given without its terminator. `split_check` reports a
// code whose parameter is the terminator itself (a stored file cannot tell
// whether the writer meant colour, font or span 0 there, or lost the rest of
// the line to it); the builder knows and turns it off.
std::vector<LineProblem> CheckLine(std::span<const uint8_t> line, bool split_check);

// Whether the reader spreads the line (given without its terminator) to the
// right margin: 45 bytes or more (46 with the terminator, past the reader's
// 45), and a space between words before any code 5.
bool StretchedToTheMargin(std::span<const uint8_t> line);

// The cells a line takes as drawn without justification, up to its last
// glyph (trailing blanks, codes and the terminator take none).
size_t DrawnCells(std::span<const uint8_t> line);

}  // namespace vzmake
