// The module archive's memory between loads: which member the last archive
// load took, so that the next one continues after it, in whichever archive.
#pragma once
#include <cstdint>

namespace player {

struct ArchiveState {
  bool Resume = false;     // the last archive load took a member
  uint16_t LastIndex = 0;  // its directory index, from 1
};

ArchiveState& Archive();
// Back to the state at program start (tests).
void ResetArchive();

}  // namespace player
