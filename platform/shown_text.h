// The text a program shows in a graphics mode, for a host that lays it over
// its picture of the screen: the web page's invisible, selectable text layer
// (find in page, copy, screen readers). Video memory holds only pixels, so
// the program says what it drew; hosts without a listener ignore it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

struct TextCell {
  uint16_t x = 0;    // the cell's left pixel
  uint8_t byte = 0;  // code page 437; a space for a blank cell
};

// A line of 8 x 16 pixel cells whose top is at pixel row `y`, shown until
// ClearShownText.
void ShowTextLine(uint16_t y, const std::vector<TextCell>& cells);
void ClearShownText();

// The host's side: called with each line, and with null for a clear.
using ShownTextListener = std::function<void(uint16_t y, const std::vector<TextCell>* cells)>;
void SetShownTextListener(ShownTextListener listener);

}  // namespace platform
