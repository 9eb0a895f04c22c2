// Files of a foreign player format that begin with "QZPLAY": recognised and
// refused, so that no later loader mistakes them for something it reads.
#include <cstring>

#include "player/formats/loader_table.h"
#include "player/song.h"

namespace player {
namespace {

bool ClaimsRefused(const Probe& probe, FileStream&) {
  return std::memcmp(probe.data(), "QZPLAY", 6) == 0;
}

void Refuse(Song& song, FileStream&, Probe&) {
  song.FormatCode = FormatCode::Qzplay;
  FailLoad(song, LoadStatus::Refused, "a QZPLAY file, which this player does not read");
}

}  // namespace

constinit const LoaderEntry RefusalEntry = {"QZPLAY (refused)", ClaimsRefused, Refuse};

}  // namespace player
