#include "app/main_menu.h"

#include "app/menu.h"
#include "app/page_viewer.h"
#include "app/reader_graphics.h"
#include "app/reader_state.h"
#include "app/structure.h"

namespace app {
namespace {

constexpr Colour kMainColour{13, 33, 33};
constexpr Colour kSectionColour{33, 33, 33};
constexpr Colour kPageBackground{20, 20, 20};

void OpenArticle(int32_t offset) {
  ShowArticle(offset, 0, 0, 485, 479, kPageBackground,
              static_cast<uint8_t>(Reader().TextPaletteBase + 15));
}

// The section menu of main entry c, until its return entry is chosen; Esc
// shows it again.
void RunSection(uint8_t c) {
  const MagazineStructure& s = Structure();
  const uint8_t entries = s.SubCount[c - 1];
  MenuItems work;
  for (uint8_t j = 0; j < entries; ++j) work[j] = s.SubItems[c - 1][j];
  uint8_t a = 0;
  do {
    SetPageShortcuts(false);
    a = MenuWithSongKeys(s.MainItems[c - 1], 0, 0, kSectionColour, entries, work);
    if (a >= 1 && a < entries && s.PagePos[c - 1][a - 1] != 0) OpenArticle(s.PagePos[c - 1][a - 1]);
  } while (a != entries);
}

}  // namespace

void MainMenu() {
  const MagazineStructure& s = Structure();
  MenuItems main_items;
  for (uint8_t i = 0; i < s.MainCount; ++i) main_items[i] = s.MainItems[i];
  for (;;) {
    SetPageShortcuts(false);
    const uint8_t c =
        MenuWithSongKeys("VELO ZINE Main Menu", 0, 0, kMainColour, s.MainCount, main_items);
    // The last entry ends the reader whatever its text or data.
    if (c == s.MainCount || c == 0) break;
    if (s.SubCount[c - 1] != 0) {
      RunSection(c);
    } else if (s.PagePos[c - 1][0] != 0) {
      OpenArticle(s.PagePos[c - 1][0]);
    }
  }
  Reader().PagesFile.Close();
  ShutDownGraphics();
}

}  // namespace app
