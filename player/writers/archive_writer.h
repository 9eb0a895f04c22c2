// Builds module archives: an executable-style file ("MZ" first) carrying
// member files, with a directory at its end and the directory's offset in
// the file's last four bytes. Fixtures for tests, demo music and fuzzing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace player {

struct ArchiveMember {
  std::string name;  // up to 12 bytes, stored as given (no case change)
  std::vector<uint8_t> bytes;
  std::optional<uint32_t> offset;  // directory offset written instead of the true one
};

struct ArchiveDescription {
  std::vector<ArchiveMember> members;
  // The executable part before the members, "MZ" and zeros. With none, the
  // first member starts the file (and must start with "MZ" itself).
  uint32_t stub_bytes = 2048;
  // Written instead of the true values, for damaged archives.
  std::optional<uint32_t> entry_count;
  std::optional<uint32_t> directory_offset;
  bool bad_mark = false;
};

// The file's bytes.
std::vector<uint8_t> WriteArchive(const ArchiveDescription& archive);

}  // namespace player
