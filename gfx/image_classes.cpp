/*
 * A lookup table records, for each Image slot, where the four image classes get their
 * implementation. The row index is the slot number and the letter position is the ImageClass
 * value, so a query picks a row, then a letter, then turns that letter into a SlotSource.
 */
#include "gfx/image_classes.h"

#include <array>

namespace gfx {
namespace {

struct SlotRow {
  std::string_view name;
  // One letter per class, in ImageClass order: B base, O own, W wrapped,
  // C plain CopyFrom, N nothing.
  std::string_view providers;
};

// Rows must stay in slot order, since nothing here stores the slot number. Row 9 is GetRowMasked
// with "OOOB": the first three classes have their own, and SwapImage, the fourth, uses the base.
constexpr std::array<SlotRow, kImageSlots> kSlots = {{
    {"Draw", "BBBB"},
    {"MaxX", "BBBB"},
    {"MaxY", "BBBB"},
    {"CenterX", "BBBB"},
    {"CenterY", "BBBB"},
    {"ScaleX", "BBBB"},
    {"ScaleY", "BBBB"},
    {"GetPixel", "OOOO"},
    {"GetRow", "OOOO"},
    {"GetRowMasked", "OOOB"},
    {"SavePcx", "BBBB"},
    {"SaveState", "OBBB"},
    {"RestoreState", "OBBB"},
    {"Done", "OOOO"},
    {"PutPixel", "OOOO"},
    {"Clear", "OOBB"},
    {"HLine", "OOOO"},
    {"VLine", "OOOB"},
    {"Line", "BBBB"},
    {"Rectangle", "BBBB"},
    {"Bar", "BBBB"},
    {"Polygon", "BBBB"},
    {"Ellipse", "BBBB"},
    {"FilledEllipse", "BBBB"},
    {"FloodFill", "BBBB"},
    {"PutRow", "OOOO"},
    {"PutRowMasked", "OOOB"},
    {"CopyFrom", "OOOB"},
    {"CopyFromUntil", "OOOB"},
    {"CopyFromMasked", "OOOB"},
    {"CopyFromSpans", "OOOB"},
    {"Dissolve", "BCCC"},
    {"LoadPcx", "BBBB"},
    {"InvertPixel", "ONNN"},
    {"InvertHLine", "BBBB"},
    {"InvertVLine", "BBBB"},
    {"InvertRectangle", "BBBB"},
    {"InvertBar", "BBBB"},
}};

constexpr SlotSource FromLetter(char letter) {
  switch (letter) {
    case 'O':
      return SlotSource::Own;
    case 'W':
      return SlotSource::Wrapped;
    case 'C':
      return SlotSource::CopyFrom;
    case 'N':
      return SlotSource::Nothing;
    default:
      // 'B' arrives here, and so would a letter not listed above.
      return SlotSource::Base;
  }
}

}  // namespace

// Both lookups use at(), so slot 38 or more throws std::out_of_range instead of reading past the
// table.
SlotSource SlotProvider(ImageClass image_class, uint8_t slot) {
  return FromLetter(kSlots.at(slot).providers.at(static_cast<size_t>(image_class)));
}

std::string_view SlotName(uint8_t slot) { return kSlots.at(slot).name; }

}  // namespace gfx
