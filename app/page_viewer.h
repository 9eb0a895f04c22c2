// The page viewer: an article of "VZINE.CMP" in a framed window, one page of
// lines at a time, with the options menu "OPCOES" after each page.
#pragma once
#include <cstdint>
#include <vector>

#include "app/window_colours.h"

namespace app {

// Where a page of the open article begins, with the text colour and font in
// force there.
struct PageRecord {
  int32_t Offset = 0;
  uint8_t TextColour = 0;
  uint8_t Font = 0;
};

// Pages seen so far, page k at index k-1. It grows with the article, so an
// article of any length pages back correctly.
using PageHistory = std::vector<PageRecord>;

// Shows the article at `offset` in the window (x1, y1)-(x2, y2) on
// `background`, starting in palette entry `text_colour`; returns when the
// user leaves it, with the background picture faded in again.
void ShowArticle(int32_t offset, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                 Colour background, uint8_t text_colour);

}  // namespace app
