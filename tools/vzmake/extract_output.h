// The sources' directory written all at once: files go into a staging
// directory beside the target, which replaces the target only when every
// file is written, so a failed extraction leaves the old one as it was.
#pragma once
#include <filesystem>
#include <string>

namespace vzmake {

class StagedDirectory {
 public:
  // Makes the staging directory; Ok() tells whether that worked.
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
};

// Why `target` cannot take the sources of the issue in `issue` (it is a
// file, it holds the issue, or it is not empty without `force`), or "".
std::string UnusableTarget(const std::filesystem::path& issue, const std::filesystem::path& target,
                           bool force);

}  // namespace vzmake
