// The reader's music: the first song with the main menu while it plays, the
// song keys and the volume keys of every menu.
#pragma once
#include <cstdint>
#include <string_view>

namespace app {

// The level given to all 16 channels; 127 at start.
extern uint8_t MasterVolume;

// Selects the configured device (the speaker when none matches), loads and
// starts the song at `path` (archive member `member_name`), runs the main
// menu while it plays, then stops the song and the output. Returns 0 after
// a normal run; 1 when the song cannot be loaded (the graphics are shut
// down and the failure is printed).
int StartMusic(std::string_view path, std::string_view member_name);

// Changes to the neighbouring song of the list (step +1 or -1), skipping a
// song that does not load; the list does not wrap.
void ChangeSong(int step);

// "+" (step +9, at most 255) and "-" (step -9, at least 0) on the master
// volume, given to all channels.
void StepVolume(int step);

}  // namespace app
