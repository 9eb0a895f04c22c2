// Global state of the reader, set up by the start-up and read by the menus,
// the viewer and the music control.
#pragma once
#include <array>
#include <cstdint>

#include "platform/dos/rtl_file.h"
#include "platform/short_string.h"

namespace app {

constexpr size_t MaxSongs = 100;

struct ReaderState {
  uint8_t SoundDeviceRow = 0;  // 0 = no music, else row of DeviceNameTable
  uint8_t MixRateIndex = 0;    // row of the mix-rate table
  bool MusicOn = false;
  platform::ShortString<100> MusicDir;
  std::array<platform::ShortString<12>, MaxSongs> SongNames;  // entry k at index k-1
  uint8_t SongCount = 0;
  uint8_t CurrentSong = 1;
  uint8_t SelectedTextColour = 255;
  uint8_t TitleTextColour = 0;
  uint8_t MenuColour = 249;
  uint8_t PageFrameColour = 246;
  uint8_t ButtonColour = 243;
  uint8_t TextPaletteBase = 227;
  uint8_t ShadowColour = 0;
  uint8_t CurrentFont = 0;
  bool MouseAvailable = false;

  // Values of "vzine.ini" kept for the sound output and the player.
  uint16_t SbDma = 1;
  uint16_t SbIrq = 7;
  bool OutputFilter = false;
  bool HalveSamples = false;

  platform::TextFile ExportFile;  // bound to "velozine.exp", opened on export
  platform::File PagesFile;       // "vzine.cmp", open from start-up to the menu's end
};

ReaderState& Reader();

}  // namespace app
