// vzine: reads one issue of the magazine, in the current directory or the
// one --issue names.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/host/audio_status.h"
#include "platform/program.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

#ifndef VZ_DEMO_ISSUE_DIR
#define VZ_DEMO_ISSUE_DIR "../share/vzine/demo-issue"
#endif

// The demo issue: beside the program in the build directory, or where an
// installed tree keeps it (VZ_DEMO_ISSUE_DIR, relative to the programs).
fs::path DemoIssueDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const fs::path& dir : {self.parent_path() / "demo-issue",
                              (self.parent_path() / VZ_DEMO_ISSUE_DIR).lexically_normal()}) {
    if (fs::exists(dir / "VZINE.CMP", ec)) return dir;
  }
  return {};
}

// Whether a file can be made in `dir` (tried with one, removed at once).
bool CanWriteIn(const fs::path& dir) {
  const fs::path probe = dir / ".vzine-write-probe";
  const bool made = static_cast<bool>(std::ofstream(probe));
  std::error_code ec;
  if (made) fs::remove(probe, ec);
  return made;
}

// Where the demo issue is read: in its own directory when the reader may
// write there (exported articles go beside the issue), otherwise in a copy
// in ~/.cache/vzine/demo-issue, made afresh each time (an earlier
// velozine.exp stays). Empty, with a message, when neither works.
fs::path DemoIssueToRead() {
  const fs::path demo = DemoIssueDir();
  if (demo.empty()) {
    std::fprintf(stderr, "vzine: no demo issue beside the program or in its share/ directory\n");
    return {};
  }
  if (CanWriteIn(demo)) {
    std::fprintf(stderr, "vzine: the demo issue is in %s\n", demo.c_str());
    return demo;
  }
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const fs::path copy = (cache != nullptr && *cache != '\0' ? fs::path(cache)
                         : home != nullptr                  ? fs::path(home) / ".cache"
                                                            : fs::temp_directory_path()) /
                        "vzine" / "demo-issue";
  std::error_code ec;
  fs::create_directories(copy, ec);
  for (const fs::directory_entry& file : fs::directory_iterator(demo, ec)) {
    if (ec) break;
    fs::copy_file(file.path(), copy / file.path().filename(), fs::copy_options::overwrite_existing,
                  ec);
  }
  if (ec) {
    std::fprintf(stderr, "vzine: cannot copy the demo issue %s to %s: %s\n", demo.c_str(),
                 copy.c_str(), ec.message().c_str());
    return {};
  }
  std::fprintf(stderr, "vzine: the demo issue is in %s, read in a copy in %s\n", demo.c_str(),
               copy.c_str());
  return copy;
}

void PrintHelp() {
  std::printf(
      "Usage: vzine [--issue DIR|FILE.zip] [MUSIC_DIR]\n"
      "  or:  vzine --demo [MUSIC_DIR]\n"
      "  or:  vzine --open [DIR|FILE.zip]\n"
      "Reads the magazine issue in the current directory while music plays.\n"
      "\n"
      "--demo            reads the demo issue that comes with the reader (in a copy\n"
      "                  in ~/.cache/vzine/demo-issue where its own directory cannot\n"
      "                  be written), and says where it is.\n"
      "--open [ISSUE]    as --issue ISSUE; without ISSUE, the demo issue (the\n"
      "                  desktop entry's command).\n"
      "--issue DIR       reads the issue in DIR instead; exported articles\n"
      "                  (velozine.exp) are written there.\n"
      "--issue FILE.zip  reads the issue in a zip file (the folder in it that\n"
      "                  holds VZINE.CMP; members stored or deflated), unpacked\n"
      "                  into a private directory in $TMPDIR that is removed at\n"
      "                  the end; velozine.exp is written in the current directory.\n"
      "                  A path that is no issue, a damaged zip, one that would\n"
      "                  unpack to more than 512 MiB or a member named with \"..\"\n"
      "                  are refused with a message and exit status 2.\n"
      "\n"
      "MUSIC_DIR  directory of the music modules (MOD, WOW, S3M, STM, 669, OKT);\n"
      "           a DOS path (C:\\MODS) or a host path (~/Music/mods).\n"
      "           Default: the issue's directory. A directory that does not exist\n"
      "           holds no music: the reader runs silently. A host path is taken\n"
      "           from the current directory, a relative DOS path (MODS) from the\n"
      "           issue's.\n"
      "\n"
      "Files read (the issue's directory): VZINE.CMP (menus and articles), vbzine.inf\n"
      "(background picture), Mouse.pcx (pointer), VZINE.CRC (checksums), vzine.ini\n"
      "(sound set-up, written by vzsetup).\n"
      "Files written: velozine.exp (exported articles, appended), the printer spool,\n"
      "swap files $$$nnnnn.TMP in $TMP (deleted before exit).\n"
      "\n"
      "Keys: arrows and Enter choose, > and < change the song, + and - change\n"
      "the volume. Esc in the main menu ends the reader; in a section menu and\n"
      "beside an article it shows that menu again. To go back, choose the menu's\n"
      "last entry: \"Retornar ao Menu Anterior\" in a section, \"Menu Anterior\"\n"
      "beside an article. Export and printing work on every page of an article.\n"
      "Alt+Enter toggles full screen.\n"
      "\n"
      "Machine settings (environment):\n%s"
      "\n"
      "Exit status: 0 on every normal end and on the reader's own error messages,\n"
      "2 when --issue names no issue, 3 when a data file cannot be opened, the I/O\n"
      "result after an unexpected file error, 124 when an input script ends while\n"
      "the reader waits, 128 + N when signal N asked it to stop (130 for Ctrl+C,\n"
      "143 for SIGTERM).\n",
      platform::SettingsHelp().c_str());
}

}  // namespace

int main(int argc, char** argv) {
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
  std::vector<char*> arguments(argv, argv + argc);
  // --demo and --open [ISSUE] become --issue with the issue's path.
  std::string demo_option = "--issue", demo_path;
  if (arguments.size() >= 2 && (std::string(arguments[1]) == "--demo" ||
                                (std::string(arguments[1]) == "--open" && arguments.size() == 2))) {
    demo_path = DemoIssueToRead().string();
    if (demo_path.empty()) return 1;
    arguments[1] = demo_option.data();
    arguments.insert(arguments.begin() + 2, demo_path.data());
  } else if (arguments.size() >= 2 && std::string(arguments[1]) == "--open") {
    if (arguments.size() > 3) {
      std::fprintf(stderr, "vzine: --open takes one issue at most (see vzine --help)\n");
      return 2;
    }
    arguments[1] = demo_option.data();
  }
  const fs::path demo = DemoIssueDir();
  if (!demo.empty()) app::SetDemoIssueDir(demo.string());
  std::string issue;
  std::string error;
  if (!app::TakeIssueOption(arguments, issue, error)) {
    std::fprintf(stderr, "vzine: %s (see vzine --help)\n", error.c_str());
    return 2;
  }
  return platform::RunProgram(static_cast<int>(arguments.size()), arguments.data(), [&issue] {
#ifndef __EMSCRIPTEN__
    // The first handler runs last, while the sound card is still open: the
    // times it found nothing to play, when the machine could not keep up (a
    // loaded host), however the reader ends. (The web page shows what the
    // reader prints last as a problem; a browser's tab is no sound card.)
    platform::AddExitHandler([] {
      if (const uint64_t underruns = platform::LiveAudioUnderruns()) {
        std::fprintf(stderr, "vzine: %llu audio underruns (the sound stopped for a moment)\n",
                     static_cast<unsigned long long>(underruns));
      }
    });
#endif
    app::OpenIssueOrExit(issue);
    app::MountHostMusicDirectory();
    app::InitModules();
    app::RunReader();
  });
}
