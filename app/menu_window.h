// One pop-up menu window: a raised 3-D window with a title box and one
// button per entry, composed off screen, copied to the screen in one piece,
// with the screen beneath saved and put back when it goes. Menu (menu.h)
// runs its key and mouse loop.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "app/window_colours.h"
#include "platform/short_string.h"

namespace gfx {
class OffscreenImage;
}

namespace app {

constexpr size_t MaxMenuItems = 20;
using MenuText = platform::ShortString<60>;
using MenuItems = std::array<MenuText, MaxMenuItems>;  // entry i at index i-1

// W = 8 x (longest of the items and the title) + 20, H = 21 x n + 30.
struct MenuSize {
  uint16_t W = 0;
  uint16_t H = 0;
};
MenuSize MenuSizeFor(std::string_view title, uint8_t count, const MenuItems& items);

// Row top of entry i (1-based) inside the window.
constexpr uint16_t EntryTop(uint8_t i) { return static_cast<uint16_t>(25 + 21 * (i - 1)); }

class MenuWindow {
 public:
  // Composes the window and shows it at (x, y) (kept on the screen); the
  // selection starts on entry 1. Images that cannot be made end the program
  // through the graphics-error check.
  MenuWindow(std::string_view title, uint16_t x, uint16_t y, Colour colour, uint8_t count,
             const MenuItems& items);
  // Puts the saved screen back at the window's current place; the pointer
  // stays hidden.
  ~MenuWindow();
  MenuWindow(const MenuWindow&) = delete;
  MenuWindow& operator=(const MenuWindow&) = delete;

  uint8_t Selection() const { return selection_; }
  uint16_t X() const { return x_; }
  uint16_t Y() const { return y_; }
  MenuSize Size() const { return size_; }
  bool Dragging() const { return dragging_; }

  // Redraws the selected entry raised, makes `entry` the selection and
  // redraws it pressed; each strip is copied to the screen.
  void Select(uint8_t entry);
  // Draws entry i raised or pressed and copies its strip to the screen.
  void DrawEntry(uint8_t i, bool pressed);

  // The entry whose row holds screen pixel (px, py), or 0. Rows are 21
  // pixels apart and each test includes both edges, so neighbouring rows
  // share a pixel row; the lower entry, whose button starts there, wins it.
  uint8_t EntryAt(uint16_t px, uint16_t py) const;
  bool InTitleBar(uint16_t px, uint16_t py) const;

  // Title-bar drag: the window's corner follows the pointer as an inverted
  // outline; at the end the window moves there.
  void DragTo(uint16_t px, uint16_t py);
  void EndDrag();

 private:
  // Keeps the whole window on the screen: 0..640-(W+1), 0..480-(H+1).
  void ClampPosition(uint16_t& x, uint16_t& y) const;
  void InvertOutline();
  void SaveAndShow();
  void CopyStrip(uint8_t i);

  MenuSize size_;
  uint8_t count_;
  const MenuItems& items_;
  Colour button_face_;
  std::unique_ptr<gfx::OffscreenImage> save_;
  std::unique_ptr<gfx::OffscreenImage> window_;
  uint16_t x_ = 0;
  uint16_t y_ = 0;
  uint8_t selection_ = 1;
  bool dragging_ = false;
  uint16_t drag_from_x_ = 0;
  uint16_t drag_from_y_ = 0;
};

}  // namespace app
