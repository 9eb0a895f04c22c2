#include "app/music_scan.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/reader_state.h"
#include "app/text_helpers.h"
#include "platform/dos/console.h"
#include "platform/dos/files.h"
#include "platform/program.h"

namespace app {
namespace {

constexpr std::string_view kMusicExtensions = "WOWOKTMODS3MSTM669";

// MusicDir: the one command-line parameter in capitals with a trailing
// backslash; with none or several, empty (the current directory).
void SetMusicDir(ReaderState& reader) {
  reader.MusicDir = "";
  if (ReaderParamCount() != 1) return;
  std::string dir = ReaderParamStr(1);
  for (char& c : dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  reader.MusicDir = dir;
  if (reader.MusicDir.empty() || reader.MusicDir.back() != '\\') reader.MusicDir.Append("\\");
}

}  // namespace

bool IsMusicFileName(std::string_view name) {
  const std::string_view tail = name.size() > 3 ? name.substr(name.size() - 3) : name;
  return kMusicExtensions.find(tail) != std::string_view::npos;
}

void ScanMusic() {
  ReaderState& reader = Reader();
  SetMusicDir(reader);

  unsigned left_out = 0;
  platform::DosSearch search;
  const std::string pattern = reader.MusicDir.str() + "*.*";
  for (uint16_t result = platform::DosFindFirst(pattern, platform::AttrArchive, search);
       result == 0; result = platform::DosFindNext(search)) {
    if (!IsMusicFileName(search.name)) continue;
    // SongCount counts from 1 here; the table holds 100 names and further
    // modules are left out rather than stored past its end.
    if (reader.SongCount > MaxSongs) {
      ++left_out;
      continue;
    }
    platform::TextColor(14);
    platform::Write("Musicas disponiveis -> ");
    platform::TextColor(11);
    platform::WriteLn(search.name);
    reader.SongNames[reader.SongCount - 1] = search.name;
    ++reader.SongCount;
  }
  --reader.SongCount;

  platform::TextColor(12);
  platform::Write("\rTOTAL :");
  platform::Write(RightAligned(reader.SongCount, 3));
  platform::Write(" musicas...");
  platform::WriteLn();
  if (left_out > 0) {
    std::fprintf(stderr, "vzine: %u more music files left out (the list holds %zu)\n", left_out,
                 MaxSongs);
  }
  platform::Delay(1000);
}

}  // namespace app
