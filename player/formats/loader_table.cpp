#include "player/formats/loader_table.h"

#include "player/file_stream.h"
#include "player/song.h"

namespace player {

// The order is part of the detection: the S3M entries must run before the
// archive (which tries its members with the S3M entry) and everything
// before the MOD family, which takes whatever passes its checks.
constinit const std::array<const LoaderEntry*, LoaderCount> LoaderTable = {
    &RefusalEntry,      // 1
    &Composer669Entry,  // 2
    &OktEntry,          // 3
    &S3mEarlyEntry,     // 4
    &S3mEntry,          // 5
    &StmEntry,          // 6
    &ArchiveEntry,      // 7
    &ModEntry,          // 8, last
};

void TryEntry(const LoaderEntry& entry, Song& song, FileStream& stream, Probe& probe) {
  if (entry.Claims(probe, stream)) entry.Load(song, stream, probe);
}

}  // namespace player
