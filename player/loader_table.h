// The eight loader entries, tried in this order until one claims the file.
#pragma once
#include <array>

#include "player/loader.h"

namespace player {

constexpr int LoaderCount = 8;

// 1 refusal of "QZPLAY" files, 2 669, 3 OKT, 4 early S3M, 5 S3M, 6 STM,
// 7 module archive, 8 MOD family (always tries, last).
extern const std::array<LoaderEntry, LoaderCount> LoaderTable;

// Entry 1: FormatCode 4; LoadStatus 6 when the probe starts with "QZPLAY".
void RefuseForeignFormat(Song& song, FileStream& stream, Probe& probe);
// Entry 8.
void LoadMod(Song& song, FileStream& stream, Probe& probe);
// Stand-in for an entry whose format is not built yet: claims nothing.
void LeaveUnclaimed(Song& song, FileStream& stream, Probe& probe);

}  // namespace player
