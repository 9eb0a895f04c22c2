// An issue's zip file unpacked into a directory (vzine --issue FILE.zip).
//
// The zip's central directory names the members; the folder that holds
// VZINE.CMP (any case, at any depth) is the issue's, and only the members
// below it are unpacked, with the folder's prefix taken off. Members are
// stored or deflated; encrypted members, ZIP64 archives and other methods
// are refused. Nothing is written outside the target directory: a member
// whose name is absolute or climbs with "..", in any member of the zip,
// refuses the whole file before anything is written, and files are created
// without following links. The declared sizes are added up before anything
// is unpacked, and a member that inflates past its declared size or fails
// its CRC-32 is damaged.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct ZipLimits {
  uint64_t total_bytes = uint64_t{512} << 20;  // the unpacked members together
  uint32_t members = 4096;                     // entries in the central directory
};

// True when the file ends in a zip's end-of-central-directory record.
bool LooksLikeZip(int fd);

// Unpacks the issue folder of the zip open at `zip_fd` into the empty
// directory open at `target_fd`. Returns "" or what is wrong, as a phrase
// to follow the zip's name ("holds no VZINE.CMP: it is not an issue").
// `skip_name` (compared ignoring case) is a top-level member left out.
std::string UnpackIssueZip(int zip_fd, int target_fd, const std::string& skip_name = "",
                           const ZipLimits& limits = {});

}  // namespace platform
