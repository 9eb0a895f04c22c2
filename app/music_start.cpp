#include "app/music_start.h"

#include <string>

#include "app/config_record.h"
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
  reader.MusicOn = true;
  sound::DiagnosticDisplay = false;
  mem::LinkMemoryLists();
  // The DMA ring first: it comes from DOS's memory, all of which the heap
  // takes next. Taken after, it had no memory, and the Sound Blaster's
  // transfers went to 0000:0000, over the vectors and the BIOS data (the
  // timer tick, the keyboard buffer).
  sound::AllocateDmaRing();
  mem::AddDosBlocks();
  player::BuildPeriodToNote();
  sound::SelectedDeviceName = DeviceNameTable[reader.SoundDeviceRow - 1];
  sound::MixRate = MixRateFromRow(reader.MixRateIndex);
  sound::SbIrq = reader.SbIrq;
  sound::SbDma = reader.SbDma;
  // Whatever ends the run, a fatal message included, the output stops: the
  // timer, its vector, the speaker gate and the FM chip go back as found.
  platform::AddExitHandler([] { sound::StopOutput(); });
  const std::string first_song =
      reader.MusicDir.str() + reader.SongNames[reader.CurrentSong - 1].str();
  StartMusic(first_song, "");
}

}  // namespace app
