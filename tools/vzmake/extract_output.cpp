/*
 * Builds a directory under a temporary name and swaps it in by renaming. The constructor creates
 * the staging directory, the caller fills it, and Commit moves an old target aside, renames the
 * new one into place and deletes the old. Without a successful Commit the destructor removes the
 * staging directory. The check of the target is a separate function, which Commit does not call.
 */
#include "tools/vzmake/extract_output.h"

#include <unistd.h>

#include <algorithm>

namespace vzmake {

namespace fs = std::filesystem;

namespace {

// A name beside `target` that does not exist yet.
fs::path Beside(const fs::path& target, const std::string& tag) {
  // A sibling name keeps both renames within one parent directory. For "out" and process 41 the
  // first candidate is "./.out.new-41-0".
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code error;
  for (int n = 0;; ++n) {
    fs::path candidate = parent / ("." + target.filename().string() + "." + tag + "-" +
                                   std::to_string(getpid()) + "-" + std::to_string(n));
    // The link's own status is asked for, so a link that points nowhere also counts as a name in
    // use.
    if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
  }
}

// The path with a trailing separator dropped, so that its file name is the
// directory's own ("out/" names "out").
fs::path Clean(const fs::path& path) {
  fs::path clean = path.lexically_normal();
  if (clean.filename().empty()) clean = clean.parent_path();
  return clean;
}

}  // namespace

StagedDirectory::StagedDirectory(const fs::path& target) : target_(Clean(target)) {
  std::error_code error;
  // The directory is tested first because create_directories also returns false when there was
  // nothing to create.
  if (!target_.parent_path().empty() && !fs::is_directory(target_.parent_path(), error) &&
      !fs::create_directories(target_.parent_path(), error)) {
    error_ = "cannot make " + target_.parent_path().string() + ": " + error.message();
    return;
  }
  staging_ = Beside(target_, "new");
  if (!fs::create_directory(staging_, error)) {
    error_ = "cannot make " + staging_.string() + ": " + error.message();
    // An empty path tells the destructor that there is nothing of its own to delete.
    staging_.clear();
  }
}

StagedDirectory::~StagedDirectory() {
  std::error_code error;
  if (!committed_ && !staging_.empty()) fs::remove_all(staging_, error);
}

bool StagedDirectory::Commit() {
  std::error_code error;
  fs::path old;
  if (fs::exists(fs::symlink_status(target_, error))) {
    old = Beside(target_, "old");
    fs::rename(target_, old, error);
    if (error) {
      error_ = "cannot move " + target_.string() + " aside: " + error.message();
      return false;
    }
  }
  fs::rename(staging_, target_, error);
  if (error) {
    error_ =
        "cannot rename " + staging_.string() + " to " + target_.string() + ": " + error.message();
    // Puts the old directory back. The message is composed before this, since the call overwrites
    // the error code.
    if (!old.empty()) fs::rename(old, target_, error);
    return false;
  }
  committed_ = true;
  // The new directory is already in place, so a failure to delete the old one does not change the
  // result.
  if (!old.empty()) fs::remove_all(old, error);
  return true;
}

std::string UnusableTarget(const fs::path& issue, const fs::path& target, bool force) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (!fs::exists(status)) return "";
  // The status is that of the link itself, so a link to a directory is refused here too.
  if (!fs::is_directory(status)) return target.string() + " exists and is not a directory";
  const fs::path inside = fs::weakly_canonical(issue, error);
  const fs::path outer = fs::weakly_canonical(target, error);
  const auto [end, unused] =
      std::mismatch(outer.begin(), outer.end(), inside.begin(), inside.end());
  // Paths are compared part by part, and running out of the target's parts means the issue lies in
  // it or is the same directory. "/a/b" holds "/a/b/c" but not "/a/bc". This comes before the test
  // of force, which therefore cannot override it.
  if (end == outer.end()) return target.string() + " holds the issue itself";
  if (!force && !fs::is_empty(target, error)) {
    return target.string() + " is not empty (--force replaces it)";
  }
  return "";
}

}  // namespace vzmake
