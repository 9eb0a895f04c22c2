#include "app/music_start.h"

#include "app/main_menu.h"
#include "app/reader_state.h"
#include "mem/heap.h"
#include "player/period_tables.h"

namespace app {

// The steps of the music path whose modules exist. The DMA ring, the device
// and the first song follow as the sound output lands; until then the menus
// run without music.
void RunMusicPath() {
  ReaderState& reader = Reader();
  reader.MusicOn = true;
  mem::LinkMemoryLists();
  mem::AddDosBlocks();
  player::BuildPeriodToNote();
  MainMenu();
}

}  // namespace app
