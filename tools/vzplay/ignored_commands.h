// The pattern commands of a loaded song that this player stores but does not
// play (tremolo, sample offset, pattern loop, note delay and the like), named
// as MOD commands, which every loader translates into.
#pragma once
#include <string>

namespace player {
class Song;
}

namespace vzplay {

// "9xx sample offset, E6x pattern loop" in command order; "" when the song's
// orders use none. Only commands that would do something elsewhere count: a
// zero parameter (or, for Ex commands, a zero low digit) is left out, except
// for those that act on a zero too (E60 sets a loop start, EC0 cuts at once).
std::string IgnoredCommands(const player::Song& song);

}  // namespace vzplay
