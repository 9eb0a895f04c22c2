// The control codes of a stored article line and the article window's cells,
// as the reader draws them. Its line decoder (app/line_decoder.h) and the
// issue builder's line rules (tools/vzmake/line_rules.h) both follow these.
#pragma once
#include <cstddef>
#include <cstdint>

namespace app {

constexpr uint8_t LineColourCode = 3;     // 3 c: palette entry c from here
constexpr uint8_t LineFrameCode = 4;      // 4 c: opens, then closes, a framed span
constexpr uint8_t LineNoJustifyCode = 5;  // no justification after it
constexpr uint8_t LineFontCode = 6;       // 6 f: face f
constexpr uint16_t LineCellWidth = 8;
constexpr size_t LineFullCells = 59;     // 472 pixels
constexpr size_t LineJustifyAfter = 45;  // lines of 45 bytes or fewer keep 8-pixel spaces

}  // namespace app
