// Directory search (find-first/find-next) over a snapshot of the directory.
#include <vector>

#include "platform/cpu.h"
#include "platform/dos/files.h"
#include "platform/dos/internal/aliases.h"
#include "platform/dos/internal/drives.h"
#include "platform/dos/internal/names.h"

namespace platform {

struct DosSearch::State {
  std::vector<DosDirEntry> matches;  // in DOS-name order
  size_t next = 0;
};

namespace {

// DOS returns read-only and archived files to every search; hidden, system
// and directory entries only when their bit is in the mask. A mask of just
// the volume bit asks for the volume label, which host drives do not have.
bool PassesMask(uint8_t attributes, uint8_t mask) {
  if (mask == AttrVolume) return false;
  const uint8_t special = AttrHidden | AttrSystem | AttrDirectory;
  return (attributes & special & ~mask) == 0;
}

uint16_t Deliver(DosSearch& search) {
  DosSearch::State& state = *search.state;
  if (state.next >= state.matches.size()) return DosNoMoreFiles;
  const DosDirEntry& entry = state.matches[state.next++];
  search.name = entry.dos_name;
  search.attributes = entry.attributes;
  search.size = entry.size;
  return DosOk;
}

}  // namespace

uint16_t DosFindFirst(std::string_view pattern, uint8_t attribute_mask, DosSearch& search) {
  search.state = std::make_shared<DosSearch::State>();
  search.name.clear();
  search.attributes = 0;
  search.size = 0;
  std::string host_dir;
  std::string name_pattern;
  if (const uint16_t error = ResolveDosSearch(pattern, host_dir, name_pattern)) return error;
  std::vector<DosDirEntry> entries;
  if (const uint16_t error = ListDosDirectory(host_dir, entries)) return error;
  for (DosDirEntry& entry : entries) {
    if (PassesMask(entry.attributes, attribute_mask) &&
        MatchesDosPattern(entry.dos_name, name_pattern)) {
      search.state->matches.push_back(std::move(entry));
    }
  }
  return Deliver(search);
}

uint16_t DosFindNext(DosSearch& search) {
  InterruptWindow();
  if (!search.state) return DosNoMoreFiles;
  return Deliver(search);
}

}  // namespace platform
