// The menu loop shared by every menu of the reader: keys, mouse and the
// music keys.
#pragma once
#include <cstdint>
#include <string_view>

#include "app/menu_window.h"

namespace app {

// Results of Menu besides an entry number 1..n.
constexpr uint8_t MenuEscape = 0;
constexpr uint8_t MenuNextSong = 255;
constexpr uint8_t MenuPreviousSong = 254;

// Page shortcuts: while an article is open, PgDn (or "Q") chooses entry 1
// and PgUp (or "I") entry 2 at once.
void SetPageShortcuts(bool on);
bool PageShortcuts();

// Shows the window and returns the chosen entry, 0 for Esc, or (only while
// MusicOn) 255 / 254 for the next / previous song.
uint8_t Menu(std::string_view title, uint16_t x, uint16_t y, Colour colour, uint8_t count,
             const MenuItems& items);

// Menu, changing songs in between, until it returns an entry or 0; after a
// song change the menu is shown again at (x, y), from entry 1.
uint8_t MenuWithSongKeys(std::string_view title, uint16_t x, uint16_t y, Colour colour,
                         uint8_t count, const MenuItems& items);

}  // namespace app
