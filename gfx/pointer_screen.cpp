/*
 * Forwards drawing calls to Target, taking the mouse pointer off the surface first when a call's
 * rectangle touches it. BeginOp stores the rectangle, tests it and may hide the pointer; the
 * target then does the work, and EndOp undoes the hiding. Application requests, moves and wrapped
 * operations all go through ShowPointer and HidePointer, which share ShowCount, so each hide needs
 * its matching show. HiddenForOp is a single flag, so a BeginOp and EndOp pair must finish before
 * the next begins.
 */
#include "gfx/pointer_screen.h"

#include <algorithm>

#include "gfx/new_image.h"
#include "gfx/span_list.h"
#include "platform/cpu.h"

namespace gfx {

// The target, picture and spans are kept as pointers and not owned, so they must outlive this
// object. SaveUnder can be empty after a failed allocation, which is why showing and hiding test
// it.
PointerScreen::PointerScreen(Image& target, Image& pointer_image, const SpanList& spans) {
  Bind(target);
  PointerImage = &pointer_image;
  PointerSpans = &spans;
  SaveUnder = NewImage(pointer_image.Width, pointer_image.Height, 0);
}

PointerScreen::~PointerScreen() { SaveUnder.reset(); }

// SaveUnder is not touched, so remove the pointer before binding to another target; otherwise the
// next HidePointer would write the old target's pixels onto the new one.
void PointerScreen::Bind(Image& target) {
  Target = &target;
  Width = target.Width;
  Height = target.Height;
}

// Visible lets only a change of wish reach the counter. If two HideMouse calls both counted, one
// ShowMouse would no longer bring the pointer back.
void PointerScreen::ShowMouse() {
  if (Visible) return;
  Visible = true;
  ShowPointer();
}

void PointerScreen::HideMouse() {
  if (!Visible) return;
  Visible = false;
  HidePointer();
}

void PointerScreen::MovePointer(int16_t x, int16_t y) {
  // This has to come before the new coordinates are stored, because HidePointer puts the
  // background back at PointerX, PointerY. With the pointer already removed, the count goes from 0
  // to -1 and back to 0, and nothing is drawn.
  HidePointer();
  PointerX = x;
  PointerY = y;
  ShowPointer();
}

// The count changes with interrupts already disabled: taking them away is
// itself a moment at which the mouse interrupt may run, and a handler that
// found the count changed but the pointer not yet drawn (or removed) would
// restore a stale SaveUnder and later save the pointer as its own background.
void PointerScreen::ShowPointer() {
  platform::InterruptsDisabled guard;
  ++ShowCount;
  // A count still below 1 means another hide is outstanding: going from -1 to 0 draws nothing.
  if (ShowCount < 1) return;
  if (ShowCount > 1) ShowCount = 1;
  const auto x = static_cast<uint16_t>(PointerX);
  const auto y = static_cast<uint16_t>(PointerY);
  // The background must be saved before the picture is drawn over it. Both copies call Target
  // directly, so they do not pass through BeginOp and change the count again.
  if (SaveUnder)
    SaveUnder->CopyFrom(0, 0, *Target, x, y, PointerImage->Width, PointerImage->Height);
  Target->CopyFromSpans(x, y, *PointerImage, *PointerSpans);
}

void PointerScreen::HidePointer() {
  platform::InterruptsDisabled guard;
  --ShowCount;
  // Reaching 0 means the count was 1 and the pointer was drawn. A lower result means it was
  // already gone, and restoring again would overwrite newer pixels with old ones.
  if (ShowCount < 0) return;
  if (SaveUnder) {
    Target->CopyFrom(static_cast<uint16_t>(PointerX), static_cast<uint16_t>(PointerY), *SaveUnder,
                     0, 0, PointerImage->Width, PointerImage->Height);
  }
}

void PointerScreen::BeginOp(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  OpLeft = std::min(x1, x2);
  OpRight = std::max(x1, x2);
  OpTop = std::min(y1, y2);
  OpBottom = std::max(y1, y2);
  // Edges past 7FFFh count as negative: a negative right or bottom edge lies
  // left of or above everything, a negative left or top edge before it.
  const auto left = static_cast<int16_t>(OpLeft);
  const auto right = static_cast<int16_t>(OpRight);
  const auto top = static_cast<int16_t>(OpTop);
  const auto bottom = static_cast<int16_t>(OpBottom);
  // Exclusive edges, held in 32 bits: a 16-pixel picture at 32760 ends at 32776, which int16_t
  // could not hold.
  const int32_t pointer_right = int32_t{PointerX} + PointerImage->Width;
  const int32_t pointer_bottom = int32_t{PointerY} + PointerImage->Height;
  // The operation's edges are inclusive and the pointer's far edges exclusive. With a 16-pixel
  // picture at PointerX 100, an operation ending at column 100 meets it, while one starting at 116
  // does not.
  const bool meets = right >= 0 && right >= PointerX && bottom >= 0 && bottom >= PointerY &&
                     (left < 0 || left < pointer_right) && (top < 0 || top < pointer_bottom);
  // Set even if the pointer was already hidden. The count then drops one lower and EndOp raises it
  // again, so the pair stays balanced.
  HiddenForOp = meets;
  if (meets) HidePointer();
}

void PointerScreen::EndOp() {
  if (HiddenForOp) ShowPointer();
  HiddenForOp = false;
}

namespace {

// The last coordinate of a run: 10 and 5 give 14. A count of 0 gives first - 1, which BeginOp puts
// in order; at worst the pointer is hidden needlessly.
uint16_t Last(uint16_t first, uint16_t count) { return static_cast<uint16_t>(first + count - 1); }

}  // namespace

// Reads are wrapped too, so the caller gets the picture's colour and not the pointer's. The value
// is held until EndOp has drawn the pointer back.
uint8_t PointerScreen::GetPixel(uint16_t x, uint16_t y) {
  BeginOp(x, y, x, y);
  const uint8_t colour = Target->GetPixel(x, y);
  EndOp();
  return colour;
}

void PointerScreen::GetRow(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  BeginOp(x, y, Last(x, count), y);
  Target->GetRow(buffer, x, y, count);
  EndOp();
}

void PointerScreen::GetRowMasked(uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                                 uint8_t key) {
  BeginOp(x, y, Last(x, count), y);
  Target->GetRowMasked(buffer, x, y, count, key);
  EndOp();
}

void PointerScreen::PutPixel(uint16_t x, uint16_t y, uint8_t colour) {
  BeginOp(x, y, x, y);
  Target->PutPixel(x, y, colour);
  EndOp();
}

// The whole surface changes, so no rectangle is tested. ShowPointer then saves the cleared
// background.
void PointerScreen::Clear(uint8_t colour) {
  HidePointer();
  Target->Clear(colour);
  ShowPointer();
}

void PointerScreen::HLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  BeginOp(x, y, Last(x, len), y);
  Target->HLine(x, y, len, colour);
  EndOp();
}

void PointerScreen::VLine(uint16_t x, uint16_t y, uint16_t len, uint8_t colour) {
  BeginOp(x, y, x, Last(y, len));
  Target->VLine(x, y, len, colour);
  EndOp();
}

void PointerScreen::Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  // The test uses the box around the two end points, so a slanted line can hide a pointer it never
  // crosses.
  BeginOp(x1, y1, x2, y2);
  Target->Line(x1, y1, x2, y2, colour);
  EndOp();
}

void PointerScreen::Bar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  BeginOp(x1, y1, x2, y2);
  Target->Bar(x1, y1, x2, y2, colour);
  EndOp();
}

void PointerScreen::FilledEllipse(uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry,
                                  uint8_t colour) {
  BeginOp(static_cast<uint16_t>(cx - rx), static_cast<uint16_t>(cy - ry),
          static_cast<uint16_t>(cx + rx), static_cast<uint16_t>(cy + ry));
  Target->FilledEllipse(cx, cy, rx, ry, colour);
  EndOp();
}

void PointerScreen::PutRow(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count) {
  BeginOp(x, y, Last(x, count), y);
  Target->PutRow(buffer, x, y, count);
  EndOp();
}

void PointerScreen::PutRowMasked(const uint8_t* buffer, uint16_t x, uint16_t y, uint16_t count,
                                 uint8_t key) {
  BeginOp(x, y, Last(x, count), y);
  Target->PutRowMasked(buffer, x, y, count, key);
  EndOp();
}

void PointerScreen::CopyFrom(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                             uint16_t w, uint16_t h) {
  // Only the destination rectangle is tested; sx and sy are passed on unchanged.
  BeginOp(x, y, Last(x, w), Last(y, h));
  Target->CopyFrom(x, y, source, sx, sy, w, h);
  EndOp();
}

void PointerScreen::CopyFromUntil(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                                  uint16_t w, uint16_t h, const RowStop& stop) {
  // Tests the full height h, since it is not known beforehand at which row stop will end the copy.
  BeginOp(x, y, Last(x, w), Last(y, h));
  Target->CopyFromUntil(x, y, source, sx, sy, w, h, stop);
  EndOp();
}

void PointerScreen::CopyFromMasked(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                                   uint16_t w, uint16_t h, uint8_t key) {
  BeginOp(x, y, Last(x, w), Last(y, h));
  Target->CopyFromMasked(x, y, source, sx, sy, w, h, key);
  EndOp();
}

void PointerScreen::CopyFromSpans(uint16_t x, uint16_t y, Image& source, const SpanList& spans) {
  // The size comes from the span list, not from the source image.
  BeginOp(x, y, Last(x, spans.SpanWidth), Last(y, spans.SpanHeight));
  Target->CopyFromSpans(x, y, source, spans);
  EndOp();
}

void PointerScreen::Dissolve(uint16_t x, uint16_t y, Image& source, uint16_t sx, uint16_t sy,
                             uint16_t w, uint16_t h) {
  BeginOp(x, y, Last(x, w), Last(y, h));
  Target->Dissolve(x, y, source, sx, sy, w, h);
  EndOp();
}

void PointerScreen::LoadPcx(uint16_t x, uint16_t y, std::string_view file_name, Palette* palette,
                            uint8_t* caller_data) {
  // The picture's size is not known before the file is read, so everything from (x, y) to the
  // bottom right corner counts as touched: (100, 50) on a 640 x 480 target gives columns 100 to
  // 639 and rows 50 to 479.
  BeginOp(x, y, static_cast<uint16_t>(Width - 1), static_cast<uint16_t>(Height - 1));
  Target->LoadPcx(x, y, file_name, palette, caller_data);
  EndOp();
}

}  // namespace gfx
