// What vzplay says about a loaded song: the --info block and the failure line.
#pragma once
#include <string>

#include "player/load_status.h"
#include "player/playing_time.h"

namespace player {
class Song;
}

namespace vzplay {

std::string LoadStatusWords(player::LoadStatus status);
std::string FormatName(player::FormatCode code);
std::string SongEndWords(player::SongEnd end);

// `value` with its control characters escaped (\n, \t, \xHH), so that a
// file name or title holding a newline stays on its line.
std::string OneLine(const std::string& value);

// Why the host file cannot be opened as a DOS file: in the host's words
// ("No such file or directory", "Permission denied", "Is a directory"), or
// what it is instead (a FIFO, a device, too large); nothing when it can.
// Never waits (a FIFO is not opened).
std::string OpenProblem(const std::string& host_path);

// A failed load of a file that is no module: no loader recognised its
// format (status 5 all the same, as for a module a loader took and could
// not read).
bool NoLoaderClaimed(const player::Song& song);

// The --info block of one file, one "Name: value" line each, in UTF-8: the
// path as given, the title from code page 437 without its trailing blanks.
// A song that did not load (no playing time) gets only the lines that mean
// something: the file, its format when one was recognised, the status.
std::string InfoBlock(const std::string& file, const player::Song& song,
                      const player::PlayingTime* time);

// "FILE: status N (words)" for a file that failed to load; with the host's
// reason when the file could not be opened.
std::string FailureLine(const std::string& file, const player::Song& song);

}  // namespace vzplay
