// The part of StartSong that sets the position up, shared with the offline
// runs: order range, loop order, speed and tempo, the row record and the
// channels. Touches neither the mixer's buffers nor the output.
#pragma once

namespace player {

class Song;

// False when the order range is empty: nothing can play.
bool PrepareSongStart(Song& song);

}  // namespace player
