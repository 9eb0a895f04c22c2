#include "app/music_start.h"

#include "app/main_menu.h"
#include "app/reader_state.h"
#include "mem/heap.h"
#include "app/config_record.h"
#include "platform/program.h"
#include "player/period_tables.h"
#include "sound/diagnostic_display.h"
#include "sound/dma_ring.h"
#include "sound/out_sb_dma.h"
#include "sound/output_device.h"

namespace app {

// The steps of the music path whose modules exist; the first song follows
// with the music control, until then the menus run without music.
void RunMusicPath() {
  ReaderState& reader = Reader();
  reader.MusicOn = true;
  sound::DiagnosticDisplay = false;
  mem::LinkMemoryLists();
  mem::AddDosBlocks();
  sound::AllocateDmaRing();
  player::BuildPeriodToNote();
  sound::SelectedDeviceName = DeviceNameTable[reader.SoundDeviceRow - 1];
  sound::MixRate = MixRateFromRow(reader.MixRateIndex);
  sound::SbIrq = reader.SbIrq;
  sound::SbDma = reader.SbDma;
  // Whatever ends the run, a fatal message included, the output stops: the
  // timer, its vector, the speaker gate and the FM chip go back as found.
  platform::AddExitHandler([] { sound::StopOutput(); });
  MainMenu();
}

}  // namespace app
