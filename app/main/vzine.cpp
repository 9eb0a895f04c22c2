// vzine: reads one issue of the magazine in the current directory.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/program.h"
#include "platform/settings.h"

namespace {

// The whole text is a printf format whose one %s takes the settings list, so a literal percent
// sign added here must be written twice.
void PrintHelp() {
  std::printf(
      "Usage: vzine [MUSIC_DIR]\n"
      "Reads the magazine issue in the current directory while music plays.\n"
      "\n"
      "MUSIC_DIR  directory of the music modules (MOD, WOW, S3M, STM, 669, OKT);\n"
      "           a DOS path (C:\\MODS) or a host path (~/Music/mods).\n"
      "           Default: the current directory. A directory that does not exist\n"
      "           holds no music: the reader runs silently.\n"
      "\n"
      "Files read (current directory): VZINE.CMP (menus and articles), vbzine.inf\n"
      "(background picture), Mouse.pcx (pointer), VZINE.CRC (checksums), vzine.ini\n"
      "(sound set-up, written by vzsetup).\n"
      "Files written: velozine.exp (exported articles, appended), the printer spool,\n"
      "swap files $$$nnnnn.TMP in $TMP (deleted before exit).\n"
      "\n"
      "Keys: arrows and Enter choose, Esc goes back, > and < change the song,\n"
      "+ and - change the volume. Alt+Enter toggles full screen.\n"
      "\n"
      "Machine settings (environment):\n%s"
      "\n"
      "Exit status: 0 on every normal end and on the reader's own error messages,\n"
      "3 when a data file cannot be opened, the I/O result after an unexpected\n"
      "file error, 124 when an input script ends while the reader waits, 128 + N\n"
      "when signal N asked it to stop (130 for Ctrl+C, 143 for SIGTERM).\n",
      platform::SettingsHelp().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // The options count only as the sole argument; beside another one they go on to the reader as
  // ordinary parameters. They are answered before RunProgram, so they work without any data files.
  if (argc == 2) {
    const std::string only = argv[1];
    if (only == "--help" || only == "-h") {
      PrintHelp();
      return 0;
    }
    if (only == "--version") {
      std::printf("vzine %s\n", VZ_VERSION);
      return 0;
    }
  }
  // The value RunProgram returns becomes the exit status of the process.
  return platform::RunProgram(argc, argv, [] {
    // This has to come first: it stores the mounted drive's path that ReaderParamStr then returns
    // for parameter 1. Run later, it would leave start-up code that had already asked with the raw
    // host path.
    app::MountHostMusicDirectory();
    app::InitModules();
    app::RunReader();
  });
}
