// A host file replaced all at once. The new contents are written under a
// unique temporary name beside the target and renamed over it by Commit, so
// a failed or interrupted write leaves the old file exactly as it was and no
// half-written one. A target that is a symbolic link has its link target
// replaced (the link stays a link; one that names nothing yet has that file
// made, and a loop of links is refused), and an existing file keeps its mode.
// A target that exists and is not a regular file (/dev/null, a FIFO, a
// terminal) cannot be replaced: it is written in place, as a plain open
// would, and Commit has nothing to rename.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class ReplacementFile {
 public:
  // Creates the temporary; Ok() tells whether that worked, error() why not.
  explicit ReplacementFile(const std::string& target);
  // Removes the temporary unless Commit succeeded.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Where to write the new contents (an empty file, mode already set).
  const std::string& TemporaryPath() const { return temporary_; }
  // Flushes the temporary to disk and renames it over the target. False
  // (with error()) when that fails; the target is then untouched.
  bool Commit();

 private:
  std::string target_;
  std::string temporary_;
  std::string error_;
  bool committed_ = false;
  bool in_place_ = false;  // the target is a device or FIFO: written directly
};

// Writes `bytes` as the whole of the file `path` (created, or emptied
// first); false with the system's reason (a full disk, no permission) in
// `error`, which is read at close too, where a full disk can show first.
bool WriteFileContents(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace platform
