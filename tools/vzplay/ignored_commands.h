// The pattern commands of a loaded song that this player stores but does not
// play (tremolo, sample offset, pattern loop, panning, tempo and the like),
// named in the song's own format, with how often the song uses each.
#pragma once
#include <string>

namespace player {
class Song;
}

namespace vzplay {

// "9xx sample offset (3), E6x pattern loop (1)" in command order; "" when
// the patterns the song's orders name use none (each pattern counted once,
// its cells up to its last row). For MOD-family songs only commands that
// would do something elsewhere count: a zero parameter (or, for Ex
// commands, a zero low digit) is left out, except for those that act on a
// zero too (E60 sets a loop start, EC0 cuts at once). The other formats
// count every use: their zero parameters repeat the last value.
std::string IgnoredCommands(const player::Song& song);

}  // namespace vzplay
