// The music keys of every menu: song changes and the volume steps. The
// menus call only these; the player and the sound output behind them are
// reached from here.
#pragma once

namespace app {

// Changes to the neighbouring song of the list (step +1 or -1).
void ChangeSong(int step);

// "+" (step +9, at most 255) and "-" (step -9, at least 0) on the master
// volume, given to all channels.
void StepVolume(int step);

}  // namespace app
