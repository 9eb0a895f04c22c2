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

// The --info block of one file, one "Name: value" line each. The playing
// time is given only for songs that loaded.
std::string InfoBlock(const std::string& file, const player::Song& song,
                      const player::PlayingTime* time);

// "FILE: status N (words)" for a file that failed to load.
std::string FailureLine(const std::string& file, const player::Song& song);

}  // namespace vzplay
