// One stored article line as HTML, read by the reader's own line decoder:
// runs of text in their palette colour (class kN) and face (class fN),
// justified spaces widened by word-spacing as the reader widens them,
// framed spans (class fr with bN for the outline colour), and the text in
// UTF-8 with every markup character escaped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vzmake {

// Colour and face in force between lines: an article starts in the white
// of the text palette (15) and face 1, and a line's changes hold for the
// next, across pages.
struct HtmlLineState {
  uint8_t colour = 15;  // text palette entry 0..15; other values show as 15
  uint8_t font = 1;
};

// `line` is a stored line with its 0 terminator (as the reader reads it).
// Returns the inner HTML of the line and updates `state`.
std::string ArticleLineHtml(std::string_view line, HtmlLineState& state);

// A menu text (code page 437) as escaped UTF-8, its colour codes dropped.
std::string MenuTextHtml(std::string_view text);

// UTF-8 text with &, <, >, " and ' escaped for text and attribute values.
std::string EscapeHtml(std::string_view utf8);

}  // namespace vzmake
