#include "app/configuration.h"

#include <array>
#include <cstdio>

#include "app/config_record.h"
#include "app/data_check.h"
#include "app/error_report.h"
#include "app/graphics_setup.h"
#include "app/music_scan.h"
#include "app/reader_state.h"
#include "app/structure.h"
#include "platform/dos/console.h"
#include "platform/dos/rtl_file.h"
#include "platform/program.h"
#include "player/sample.h"
#include "sound/output_device.h"

namespace app {

void ReadConfigRecord() {
  platform::File ini;
  ini.Assign("vzine.ini");
  if (ReportIoError(ini.Reset(1), "VZINE.INI, rode o program VZSETUP...")) platform::Exit(0);
  std::array<uint8_t, ConfigRecordBytes> bytes{};
  // One byte at a time: a short file ends the program through the I/O check
  // at the first missing byte.
  for (uint8_t& byte : bytes) ini.Read(&byte);
  ini.Close();

  ConfigRecord record = ConfigRecord::Decode(bytes);
  // Bytes the set-up program would not write: a bad device or rate means no
  // music, a bad DMA channel or IRQ the built-in 1 and 7; one line each.
  for (const ConfigProblem& problem : ConfigProblems(record)) {
    std::fprintf(stderr, "vzine: vzine.ini: %s\n", problem.why.c_str());
    switch (problem.field) {
      case ConfigField::SoundDevice:
      case ConfigField::MixRateRow:
        record.SoundDevice = 1;
        break;
      case ConfigField::SbDma:
        record.SbDma = 1;
        break;
      case ConfigField::SbIrq:
        record.SbIrq = 7;
        break;
    }
  }
  ReaderState& reader = Reader();
  reader.SoundDeviceRow = static_cast<uint8_t>(record.SoundDevice - 1);
  reader.MixRateIndex = record.MixRateRow;
  reader.SbDma = record.SbDma;
  reader.SbIrq = record.SbIrq;
  reader.OutputFilter = record.FilterOn();
  sound::Output().OutputFilter = reader.OutputFilter;
  reader.HalveSamples = record.HalveSamples();
  player::SetHalveSamples(reader.HalveSamples);
}

namespace {

void SetDefaults(ReaderState& reader) {
  reader.MusicOn = false;
  reader.SongCount = 1;  // the scan counts from here
  reader.CurrentSong = 1;
  reader.SelectedTextColour = 255;
  reader.TitleTextColour = 0;
  reader.CurrentFont = 0;
  reader.ExportFile.Assign("velozine.exp");
  reader.MenuColour = 249;
  reader.PageFrameColour = 246;
  reader.ButtonColour = 243;
  reader.TextPaletteBase = 227;
}

}  // namespace

void ReadConfiguration() {
  CheckDataFiles();
  ReadConfigRecord();
  ReaderState& reader = Reader();
  SetDefaults(reader);
  platform::ClrScr();

  reader.PagesFile.Assign("vzine.cmp");
  if (ReportIoError(reader.PagesFile.Reset(1), "VZINE.CMP")) platform::Exit(0);

  ScanMusic();
  ReadStructure(reader.PagesFile);
  SetUpGraphics();
}

}  // namespace app
