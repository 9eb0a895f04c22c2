#include "app/menu.h"

#include <optional>

#include "app/music_control.h"
#include "app/reader_pointer.h"
#include "app/reader_state.h"
#include "platform/dos/console.h"

namespace app {
namespace {

bool page_shortcuts = false;

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kVolumeStep = 9;

// The byte of a key: its character, or the scan code of an extended key.
// Letters and scan codes are compared as one value, so "P" and Down (scan
// 50h) act alike, as do "H"/Up, "Q"/PgDn, "I"/PgUp, "K"/Left and "M"/Right.
uint8_t ReadMenuKey() {
  auto k = static_cast<uint8_t>(platform::ReadKey());
  if (k == 0) k = static_cast<uint8_t>(platform::ReadKey());
  return k;
}

bool IsMenuKey(uint8_t k) {
  for (const char c : std::string_view("QIPMKH><+-")) {
    if (k == static_cast<uint8_t>(c)) return true;
  }
  return false;
}

// One key; a result when it ends the menu.
std::optional<uint8_t> HandleKey(MenuWindow& window, uint8_t k, uint8_t count) {
  const bool music = Reader().MusicOn;
  if (IsMenuKey(k)) {
    uint8_t s = window.Selection();
    switch (k) {
      case 'P':
        s = s == count ? 1 : static_cast<uint8_t>(s + 1);
        break;
      case 'H':
        s = s == 1 ? count : static_cast<uint8_t>(s - 1);
        break;
      case 'Q':
        if (page_shortcuts) {
          s = 1;
          k = kEnter;
        }
        break;
      case 'I':
        // The options menu has 5 entries; a shortcut in a one-entry menu
        // would select past its end.
        if (page_shortcuts && count >= 2) {
          s = 2;
          k = kEnter;
        }
        break;
      case '>':
        if (music) return MenuNextSong;  // the window goes at once
        break;
      case '<':
        if (music) return MenuPreviousSong;
        break;
      case '+':
        if (music) StepVolume(kVolumeStep);
        break;
      case '-':
        if (music) StepVolume(-kVolumeStep);
        break;
      default:
        break;  // K, M: only the redraw
    }
    // The strips are copied onto the Screen under the pointer: take it away
    // meanwhile, or it would save and later put back stale pixels.
    HideMouse();
    window.Select(s);  // the old entry raised, the new one pressed
    ShowMouse();
  }
  // Enter and Esc act whatever the list of menu keys above holds.
  if (k == kEnter) return window.Selection();
  if (k == kEsc) return MenuEscape;
  return std::nullopt;
}

std::optional<uint8_t> HandleMouse(MenuWindow& window, const MouseInput& event) {
  switch (event.Kind) {
    case MouseKind::Press:
      if (const uint8_t entry = window.EntryAt(event.X, event.Y); entry != 0) {
        HideMouse();
        window.Select(entry);
        ShowMouse();
      }
      break;
    case MouseKind::DoubleClick:
      // The first press of the double click selected the entry.
      if (window.EntryAt(event.X, event.Y) != 0) return window.Selection();
      break;
    case MouseKind::Drag:
      window.DragTo(event.X, event.Y);
      break;
    case MouseKind::DragEnd:
      window.EndDrag();
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

void SetPageShortcuts(bool on) { page_shortcuts = on; }
bool PageShortcuts() { return page_shortcuts; }

uint8_t Menu(std::string_view title, uint16_t x, uint16_t y, Colour colour, uint8_t count,
             const MenuItems& items) {
  MenuWindow window(title, x, y, colour, count, items);
  for (;;) {
    if (!Reader().MouseAvailable || platform::KeyPressed()) {
      if (auto result = HandleKey(window, ReadMenuKey(), count)) return *result;
      continue;
    }
    MouseInput event;
    while (TakeMouseEvent(event)) {
      if (auto result = HandleMouse(window, event)) return *result;
    }
  }
}

uint8_t MenuWithSongKeys(std::string_view title, uint16_t x, uint16_t y, Colour colour,
                         uint8_t count, const MenuItems& items) {
  for (;;) {
    const uint8_t result = Menu(title, x, y, colour, count, items);
    if (result == MenuNextSong) {
      ChangeSong(+1);
    } else if (result == MenuPreviousSong) {
      ChangeSong(-1);
    } else {
      return result;
    }
  }
}

}  // namespace app
