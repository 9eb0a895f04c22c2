#include "app/music_start.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/config_record.h"
#include "app/main_menu.h"
#include "app/music_control.h"
#include "app/reader_state.h"
#include "mem/heap.h"
#include "platform/program.h"
#include "player/period_tables.h"
#include "sound/diagnostic_display.h"
#include "sound/dma_ring.h"
#include "sound/out_sb_dma.h"
#include "sound/output_device.h"

namespace app {

// The music path: memory, tables and the device set-up, then the first song
// with the main menu while it plays. A first song that does not load ends
// the program (with code 0) after its message.
void RunMusicPath() {
  ReaderState& reader = Reader();
  sound::Display().DiagnosticDisplay = false;
  mem::LinkMemoryLists();
  // The DMA ring first: it comes from DOS's memory, all of which the heap
  // takes next. Without it the Sound Blaster's transfers would go to
  // 0000:0000, over the vectors and the BIOS data (the timer tick, the
  // keyboard buffer). DOS without 3.5 KB to spare has none for the music's
  // buffers either, so every output takes the same path: the message, and
  // the reader goes on without music.
  const std::string_view device_name = DeviceNameTable[reader.SoundDeviceRow - 1];
  if (!sound::AllocateDmaRing()) {
    std::fprintf(stderr, "vzine: no DOS memory for the DMA ring of %.*s; no music\n",
                 static_cast<int>(device_name.size()), device_name.data());
    MainMenu();
    return;
  }
  reader.MusicOn = true;
  mem::AddDosBlocks();
  player::BuildPeriodToNote();
  sound::Output().SelectedDeviceName = device_name;
  sound::Output().MixRate = MixRateFromRow(reader.MixRateIndex);
  sound::DmaOutput().SbIrq = reader.SbIrq;
  sound::DmaOutput().SbDma = reader.SbDma;
  // Whatever ends the run, a fatal message included, the output stops: the
  // timer, its vector, the speaker gate and the FM chip go back as found.
  platform::AddExitHandler([] { sound::StopOutput(); });
  const std::string first_song =
      reader.MusicDir.str() + reader.SongNames[reader.CurrentSong - 1].str();
  StartMusic(first_song, "");
}

}  // namespace app
