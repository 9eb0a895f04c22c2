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
#include "platform/settings.h"
#include "player/period_tables.h"
#include "sound/diagnostic_display.h"
#include "sound/dma_ring.h"
#include "sound/out_sb_dma.h"
#include "sound/output_device.h"

namespace app {
namespace {

bool UsesSoundBlaster(std::string_view device) {
  for (size_t i = 0; i + 1 < device.size(); ++i) {
    if (device[i] == 'S' && device[i + 1] == 'B') return true;
  }
  return false;
}

// Why the chosen output cannot play on this machine's card, or plays with
// gaps; empty when it plays well. The program scans 210h..280h for the card;
// a DMA output also needs the card's channel to be the one vzine.ini names,
// and its interrupt line too, or only the timer's watchdog starts each block.
std::string WhyOutputCannotPlay(std::string_view device, const ReaderState& reader) {
  if (!UsesSoundBlaster(device)) return {};
  const platform::MachineSettings& card = platform::Settings();
  const bool dac_half = device.find("DAC") != std::string_view::npos;
  const std::string what = dac_half ? " plays only its printer-port half: " : " cannot play: ";
  char why[160];
  if (card.sb_base == 0) {
    std::snprintf(why, sizeof why, "the machine has no Sound Blaster (VZ_SB_BASE=none)");
  } else if (card.sb_base < 0x210 || card.sb_base > 0x280 || card.sb_base % 0x10 != 0) {
    std::snprintf(why, sizeof why,
                  "the Sound Blaster is at %Xh (VZ_SB_BASE), where the program does not look "
                  "(210h..280h)",
                  card.sb_base);
  } else if (const sound::OutputDevice* d = sound::FindDevice(device); !d || !d->BlockDriven) {
    return {};
  } else if (card.sb_irq != reader.SbIrq) {
    // The watchdog starts each block the card's interrupt would have.
    std::snprintf(why, sizeof why,
                  "the Sound Blaster raises IRQ %u (VZ_SB_IRQ), vzine.ini names %u",
                  unsigned{card.sb_irq}, unsigned{reader.SbIrq});
    return std::string(device) + " plays with gaps: " + why;
  } else if (card.sb_dma != reader.SbDma) {
    std::snprintf(why, sizeof why, "the Sound Blaster uses DMA %u (VZ_SB_DMA), vzine.ini names %u",
                  unsigned{card.sb_dma}, unsigned{reader.SbDma});
  } else {
    return {};
  }
  return std::string(device) + what + why;
}

}  // namespace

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
  // The machine's card sits on the lines vzine.ini names, unless a VZ_SB_*
  // setting put it elsewhere; an output that then cannot play says why.
  platform::TakeSoundBlasterLines(static_cast<uint8_t>(reader.SbIrq),
                                  static_cast<uint8_t>(reader.SbDma));
  if (const std::string why = WhyOutputCannotPlay(device_name, reader); !why.empty()) {
    std::fprintf(stderr, "vzine: %s\n", why.c_str());
  }
  // Whatever ends the run, a fatal message included, the output stops: the
  // timer, its vector, the speaker gate and the FM chip go back as found.
  platform::AddExitHandler([] { sound::StopOutput(); });
  const std::string first_song =
      reader.MusicDir.str() + reader.SongNames[reader.CurrentSong - 1].str();
  StartMusic(first_song, "");
}

}  // namespace app
