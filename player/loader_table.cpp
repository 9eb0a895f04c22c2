#include "player/loader_table.h"

#include <cstring>

#include "player/song.h"

namespace player {

// A later format's loader replaces its LeaveUnclaimed entry here.
const std::array<LoaderEntry, LoaderCount> LoaderTable = {
    RefuseForeignFormat,  // 1 "QZPLAY"
    LeaveUnclaimed,       // 2 669
    LeaveUnclaimed,       // 3 OKT
    LeaveUnclaimed,       // 4 early S3M ("SCRM" at 60)
    LeaveUnclaimed,       // 5 S3M ("SCRM" at 44)
    LeaveUnclaimed,       // 6 STM
    LeaveUnclaimed,       // 7 module archive
    LoadMod,              // 8 MOD family, last: it accepts what passes its checks
};

void RefuseForeignFormat(Song& song, FileStream&, Probe& probe) {
  song.FormatCode = FormatCode::Qzplay;
  if (std::memcmp(probe.data(), "QZPLAY", 6) == 0) song.LoadStatus = LoadStatus::Refused;
}

void LeaveUnclaimed(Song&, FileStream&, Probe&) {}

}  // namespace player
