// The program's player and the one in use.
#include "player/player.h"

namespace player {
namespace {

Player main_player;
Player* active_player = &main_player;

// The mixer's own instance serves only code that runs without the player.
[[maybe_unused]] const bool main_player_mixes = (sound::UseMixer(main_player.Mixer), true);

}  // namespace

Player& ActivePlayer() { return *active_player; }

void UsePlayer(Player& player) {
  active_player = &player;
  sound::UseMixer(player.Mixer);
}

SequencerState& Sequencer() { return active_player->Sequencer; }

SongPosition& Position() { return active_player->Position; }

void ResetForNewSong() {
  Player& p = *active_player;
  p.Position = {};
  p.Sequencer.CurrentRow = {};
  p.Sequencer.Channels.ResetAll();
  p.Sequencer.RowsRead = 0;
  p.Sequencer.SongLoops = 0;
}

}  // namespace player
