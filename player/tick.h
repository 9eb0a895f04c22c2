// The steps of one base tick, apart so that the offline tools can run the
// song without mixing (playing_time.cpp).
#pragma once

namespace player {

class Song;

// Tempo accumulator and, when the row is over, ProcessRow. False when the
// song stopped.
bool AdvanceSongTick(Song& song);
// The per-tick effects, from the highest channel down; on the first tick of
// a row only for songs with TickZeroEffects.
void RunLaterTickEffects(Song& song);
// Sets On, Volume and the step of voices 1..ChannelCount from the channels.
void UpdateVoices(const Song& song);

}  // namespace player
