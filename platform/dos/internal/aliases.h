// Internal to platform/: a host directory as DOS sees it.
//
// Every host entry gets one DOS name. A name that is already a plain 8.3 name
// (in any case) and that no other entry matches case-insensitively shows as
// itself in upper case. Every other name (too long, odd characters, UTF-8,
// or colliding with another entry when case is ignored) gets an alias of the
// form BASIS~N.EXT. The numbers are handed out in host-name order per
// directory and per basis, skipping names already taken, so the same
// directory contents always give the same aliases; once given, an alias
// stays with its host name for the rest of the run.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DosDirEntry {
  std::string host_name;  // the entry's name on the host
  std::string dos_name;   // its 8.3 name or alias, upper case
  uint8_t attributes = 0;
  uint32_t size = 0;  // bytes, cut at 4 GiB - 1
};

// Lists `host_dir` sorted by DOS name ("." and ".." left out). Returns 0, or
// DosPathNotFound when it is no directory, DosAccessDenied when unreadable.
uint16_t ListDosDirectory(const std::string& host_dir, std::vector<DosDirEntry>& entries);

// The entry a DOS path component names: by its DOS name (or alias) first,
// then by the one host name that matches it ignoring case. When several host
// names match, none is taken and `ambiguous` (if given) is set.
const DosDirEntry* FindDosEntry(const std::vector<DosDirEntry>& entries, std::string_view component,
                                bool* ambiguous = nullptr);

// Forgets the aliases handed out so far (a new machine starts afresh). While
// the machine runs, a host name keeps the alias it was first given, and no
// other name gets that alias, whatever comes and goes in its directory.
void ForgetDosAliases();

// The alias basis and extension a long host name is shortened to.
std::string AliasBasis(std::string_view host_name, std::string& extension);

}  // namespace platform
