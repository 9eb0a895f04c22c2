#include "app/music_start.h"

#include "app/main_menu.h"
#include "app/reader_state.h"
#include "mem/heap.h"

namespace app {

// The steps of the music path whose modules exist; the device, the song and
// the player are started here as the sound output lands. Until then the
// menus run without music.
void RunMusicPath() {
  ReaderState& reader = Reader();
  reader.MusicOn = true;
  mem::LinkMemoryLists();
  mem::AddDosBlocks();
  MainMenu();
}

}  // namespace app
