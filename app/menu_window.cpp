/*
 * Composes a menu window in an off-screen image, shows it by copying, and keeps the pixels it
 * covers in a second image so they can be put back. Selection changes are drawn into the window
 * image first and then copied as one strip, so that image always matches the current selection. A
 * drag moves only an inverted outline; the window itself is restored, saved and shown anew when
 * the drag ends. Screen changes happen with the pointer hidden.
 */
#include "app/menu_window.h"

#include <algorithm>

#include "app/error_report.h"
#include "app/reader_graphics.h"
#include "app/reader_pointer.h"
#include "app/reader_state.h"
#include "app/text_render.h"
#include "gfx/new_image.h"
#include "gfx/screen.h"

namespace app {
namespace {

constexpr uint16_t kTitleBarBottom = 20;
constexpr uint16_t kEntryPitch = 21;
constexpr uint16_t kStripRows = 19;  // a button and its edges

uint16_t U16(int v) { return static_cast<uint16_t>(v); }

gfx::Screen& TheScreen() { return *Graphics().Screen; }

}  // namespace

MenuSize MenuSizeFor(std::string_view title, uint8_t count, const MenuItems& items) {
  // The title counts as well: "VELO ZINE Main Menu" has 19 characters, so with shorter entries W
  // is 8 * 19 + 20 = 172.
  size_t longest = title.size();
  for (size_t i = 0; i < count && i < items.size(); ++i)
    longest = std::max(longest, items[i].size());
  return {U16(8 * static_cast<int>(longest) + 20), U16(21 * count + 30)};
}

// items_ is a reference, so the caller's list must outlive the window; DrawEntry reads it on every
// redraw.
MenuWindow::MenuWindow(std::string_view title, uint16_t x, uint16_t y, Colour colour, uint8_t count,
                       const MenuItems& items)
    : size_(MenuSizeFor(title, count, items)), count_(count), items_(items) {
  const ReaderState& reader = Reader();
  const uint16_t w = size_.W;
  const uint16_t h = size_.H;
  ClampColour(colour.r, colour.g, colour.b);
  SetEdgeColours(reader.MenuColour, colour, 15, 30);
  button_face_ = ColourStep(ColourStep(colour, 15), -30);

  // Computed in 32 bits, since a large window has more pixels than 16 bits can count.
  const uint32_t pixels = uint32_t{w + 1u} * (h + 1u);
  save_ = gfx::NewImage(U16(w + 1), U16(h + 1), pixels);
  CheckGraphicsError();
  window_ = gfx::NewImage(U16(w + 1), U16(h + 1), 0);
  CheckGraphicsError();

  gfx::Image& win = *window_;
  const uint8_t face = reader.MenuColour;
  const auto light = static_cast<uint8_t>(face + 1);
  const auto dark = static_cast<uint8_t>(face + 2);
  win.Bar(0, 0, w, h, face);
  win.HLine(0, 0, w, light);
  win.HLine(0, 1, U16(w - 1), light);
  win.VLine(0, 0, h, light);
  win.VLine(1, 0, U16(h - 1), light);
  win.HLine(0, U16(h - 1), w, dark);
  win.HLine(1, U16(h - 2), U16(w - 1), dark);
  win.VLine(U16(w - 1), 0, U16(h + 1), dark);
  win.VLine(U16(w - 2), 1, U16(h - 1), dark);
  win.Rectangle(5, 5, U16(w - 5), kTitleBarBottom, 0);
  uint8_t title_colour = reader.TitleTextColour;
  DrawMenuText(win, 10, 6, title, title_colour, false);
  for (uint8_t i = 1; i <= count_; ++i) {
    const uint16_t top = EntryTop(i);
    uint8_t text_colour = i == 1 ? reader.SelectedTextColour : reader.MenuColour;
    if (i == 1) {
      DrawPressedButton(win, 5, top, U16(w - 5), U16(top + 18), button_face_);
    } else {
      DrawRaisedButton(win, 5, top, U16(w - 5), U16(top + 18), button_face_);
    }
    DrawMenuText(win, 10, U16(top + 2), items_[i - 1], text_colour, false);
  }

  x_ = x;
  y_ = y;
  // Clamped before the save, because saving, showing and restoring all use x_ and y_.
  ClampPosition(x_, y_);
  HideMouse();
  SaveAndShow();
  ShowMouse();
}

MenuWindow::~MenuWindow() {
  HideMouse();
  TheScreen().CopyFrom(x_, y_, *save_, 0, 0, size_.W, size_.H);
}

void MenuWindow::SaveAndShow() {
  // Saving must come first, or the window would be stored as its own background.
  save_->CopyFrom(0, 0, TheScreen(), x_, y_, size_.W, size_.H);
  TheScreen().CopyFrom(x_, y_, *window_, 0, 0, size_.W, size_.H);
}

void MenuWindow::CopyStrip(uint8_t i) {
  const uint16_t top = EntryTop(i);
  TheScreen().CopyFrom(x_, U16(y_ + top), *window_, 0, top, size_.W, kStripRows);
}

void MenuWindow::DrawEntry(uint8_t i, bool pressed) {
  const ReaderState& reader = Reader();
  const uint16_t top = EntryTop(i);
  const uint16_t right = U16(size_.W - 5);
  uint8_t text_colour = pressed ? reader.SelectedTextColour : reader.MenuColour;
  if (pressed) {
    DrawPressedButton(*window_, 5, top, right, U16(top + 18), button_face_);
  } else {
    DrawRaisedButton(*window_, 5, top, right, U16(top + 18), button_face_);
  }
  DrawMenuText(*window_, 10, U16(top + 2), items_[i - 1], text_colour, false);
  CopyStrip(i);
}

// Choosing the current entry again leaves it pressed. The entry must lie in 1..count, as nothing
// here checks it.
void MenuWindow::Select(uint8_t entry) {
  DrawEntry(selection_, false);
  selection_ = entry;
  DrawEntry(selection_, true);
}

uint8_t MenuWindow::EntryAt(uint16_t px, uint16_t py) const {
  if (px < x_ || px > x_ + size_.W) return 0;
  // From the bottom up, so the shared row goes to the lower entry.
  for (int i = count_; i >= 1; --i) {
    // With y_ = 0, entry 1 covers rows 25 to 46 and entry 2 starts at 46, so row 46 gives 2.
    const int top = y_ + EntryTop(static_cast<uint8_t>(i));
    if (py >= top && py <= top + kEntryPitch) return static_cast<uint8_t>(i);
  }
  return 0;
}

bool MenuWindow::InTitleBar(uint16_t px, uint16_t py) const {
  return px >= x_ && px <= x_ + size_.W && py >= y_ && py <= y_ + kTitleBarBottom;
}

void MenuWindow::ClampPosition(uint16_t& x, uint16_t& y) const {
  // A window larger than the screen gets a limit of 0 rather than a negative one.
  const int max_x = std::max(0, TheScreen().Width - (size_.W + 1));
  const int max_y = std::max(0, TheScreen().Height - (size_.H + 1));
  x = U16(std::min<int>(x, max_x));
  y = U16(std::min<int>(y, max_y));
}

void MenuWindow::InvertOutline() {
  TheScreen().InvertRectangle(x_, y_, U16(x_ + size_.W - 1), U16(y_ + size_.H - 1));
}

void MenuWindow::DragTo(uint16_t px, uint16_t py) {
  // Only the start needs the title bar; after that the pointer may be anywhere.
  if (!dragging_ && !InTitleBar(px, py)) return;
  HideMouse();
  if (!dragging_) {
    dragging_ = true;
    drag_from_x_ = x_;
    drag_from_y_ = y_;
  } else {
    // Inverting a second time erases the old outline, so this must precede the change of x_ and
    // y_.
    InvertOutline();
  }
  x_ = px;
  y_ = py;
  ClampPosition(x_, y_);
  InvertOutline();
  ShowMouse();
}

void MenuWindow::EndDrag() {
  if (!dragging_) return;
  HideMouse();
  InvertOutline();
  // The old place is restored before the new one is saved; where the two overlap, the old window
  // would otherwise become part of the saved background.
  TheScreen().CopyFrom(drag_from_x_, drag_from_y_, *save_, 0, 0, size_.W, size_.H);
  SaveAndShow();
  ShowMouse();
  dragging_ = false;
}

}  // namespace app
