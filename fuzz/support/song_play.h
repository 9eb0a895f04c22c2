// What the module fuzz targets share after the load: a few seconds of the
// song played offline through the sequencer, the mixer and the reductions.
#pragma once
#include <cstddef>
#include <string>

namespace player {
class Song;
}

namespace fuzz {

// Starts the machine and the player once per process.
void StartPlayerOnce();

// Loads the scratch file `dos_name` (which the caller has written) with no
// member asked for; plays `seconds` of it when it loaded. `variant` picks
// the filter and channel levels, so that all of them get played.
void LoadAndPlay(player::Song& song, const std::string& dos_name, size_t variant, int seconds);

}  // namespace fuzz
