#include "player/formats/loader_table.h"

#include <utility>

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

void FailLoad(Song& song, LoadStatus status, std::string reason) {
  song.LoadStatus = status;
  song.LoadReason = std::move(reason);
}

bool FileHolds(Song& song, FileStream& stream, uint32_t start, uint64_t bytes, const char* what) {
  const uint32_t size = stream.Size();
  if (stream.Status == StreamStatus::Ok && size >= start && size - start >= bytes) return true;
  FailLoad(song, LoadStatus::ReadError, std::string("shorter than its ") + what);
  return false;
}

void TryEntry(const LoaderEntry& entry, Song& song, FileStream& stream, Probe& probe) {
  if (entry.Claims(probe, stream)) entry.Load(song, stream, probe);
}

}  // namespace player
