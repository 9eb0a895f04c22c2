// The list of music modules found in the music directory at start-up.
#pragma once
#include <string_view>

namespace app {

// True when the name's last three characters (the whole name when shorter)
// occur anywhere in "WOWOKTMODS3MSTM669" - so TMO and KTM count too.
bool IsMusicFileName(std::string_view name);

// Fills MusicDir, SongNames and SongCount and prints the list.
void ScanMusic();

}  // namespace app
