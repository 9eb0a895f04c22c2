// One player: a sequencer, its song position, its mixer and its offline run,
// everything a song needs while it plays. The sequencer's entry points work
// on the active player, because the output interrupt that drives them has
// nothing to pass; a program has one, and a test may keep several and
// switch between them (songs then play side by side, each in its own state).
#pragma once

#include "player/offline_run.h"
#include "player/sequencer.h"
#include "player/song_position.h"
#include "sound/mixer.h"

namespace player {

struct Player {
  SequencerState Sequencer;
  SongPosition Position;
  sound::MixerState Mixer;
  OfflineRun Offline;
};

// The player the entry points use; at start, the program's own.
Player& ActivePlayer();
// `player` becomes the active one (its mixer the mixer's). Interrupts should
// not be able to come between: switch with them disabled, or without a
// running output.
void UsePlayer(Player& player);

}  // namespace player
