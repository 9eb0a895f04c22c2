// Playing modules on the host's sound card, as a command-line player does:
// the files one after another through one of the machine's outputs, a
// status line that updates in place, and keys to move, seek and change the
// volume.
#pragma once

#include "tools/vzplay/options.h"
#include "tools/vzplay/song_files.h"

namespace vzplay {

// The output live play uses when --device names none: the card most users
// of the time had.
constexpr const char* DefaultLiveDevice = "DMA-SB-Stereo";

// Plays `files` until the list ends (or for ever with --loop) or the user
// quits. Returns 0 when every file played, 1 when one failed to load.
int RunLive(const Options& options, const SongFiles& files);

}  // namespace vzplay
