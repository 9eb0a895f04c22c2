// A whole output directory written at once, for extract's sources and html's
// site: files go into a fresh directory beside the target, which takes the
// target's place only when every file is written, so a failed run leaves no
// half directory and an old target exactly as it was. Interrupted by INT,
// TERM or HUP, the program removes its staging directories before it ends.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vzmake {

class StagedDirectory {
 public:
  // Makes the staging directory (and the target's parent if need be);
  // Ok() tells whether that worked, error() why not.
  explicit StagedDirectory(const std::filesystem::path& target);
  // Removes the staging directory unless Commit succeeded.
  ~StagedDirectory();
  StagedDirectory(const StagedDirectory&) = delete;
  StagedDirectory& operator=(const StagedDirectory&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return staging_; }

  // Puts the staging directory in the target's place; an old target is
  // renamed aside first and removed once the new one is in place.
  bool Commit();

 private:
  std::filesystem::path target_, staging_;
  std::string error_;
  bool committed_ = false;
  int slot_ = -1;  // in the registry the signal handler empties
};

// Writes `bytes` as the file `path`; false with the system's reason (a full
// disk, no permission) in `error`.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes, std::string& error);
inline bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                           std::string& error) {
  return WriteFileBytes(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

// Why `target` can never take a directory made from the issue in `issue`
// (it exists and is not a directory, or it holds the issue), or "".
std::string UnusableTarget(const std::filesystem::path& issue, const std::filesystem::path& target);

}  // namespace vzmake
