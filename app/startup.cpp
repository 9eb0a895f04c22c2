#include "app/startup.h"

#include "app/article_export.h"
#include "app/configuration.h"
#include "app/main_menu.h"
#include "app/music_start.h"
#include "app/reader_state.h"
#include "gfx/mouse.h"
#include "gfx/toolkit_init.h"
#include "mem/heap.h"
#include "platform/program.h"
#include "player/player.h"
#include "sound/output_modules.h"

namespace app {
namespace {

// The player and its mixer at their start-up values.
void InitMixerAndPlayer() { player::ActivePlayer() = {}; }

// The printer device is bound to the first parallel port and opened in raw
// mode; the spool behind it opens only at the first printed byte, so a run
// that prints nothing leaves no spool.
void InitPrinterDevice() { OpenPrinterDevice(); }

}  // namespace

void InitModules() {
  // Run-time library and text console: the machine, started by RunProgram.
  gfx::InitToolkit();
  gfx::InitMouseModule();
  InitPrinterDevice();
  mem::InitMemory();
  sound::InitOutputs();
  InitMixerAndPlayer();
}

void RunReader() {
  ReadConfiguration();
  ReaderState& reader = Reader();
  if (reader.SoundDeviceRow > 0 && reader.SongCount > 0) {
    RunMusicPath();
  } else {
    MainMenu();
  }
  platform::Exit(0);
}

}  // namespace app
