#include "tools/vzmake/staged_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vzmake {

namespace fs = std::filesystem;

namespace {

// The path with a trailing separator dropped, so that its file name is the
// directory's own ("out/" names "out").
fs::path Clean(const fs::path& path) {
  fs::path clean = path.lexically_normal();
  if (clean.filename().empty()) clean = clean.parent_path();
  return clean;
}

fs::path ParentOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// A name beside `target` that does not exist yet.
fs::path Beside(const fs::path& target, const std::string& tag) {
  std::error_code error;
  for (int n = 0;; ++n) {
    fs::path candidate = ParentOf(target) / ("." + target.filename().string() + "." + tag + "-" +
                                             std::to_string(getpid()) + "-" + std::to_string(n));
    if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
  }
}

}  // namespace

StagedDirectory::StagedDirectory(const fs::path& target) : target_(Clean(target)) {
  std::error_code error;
  if (!target_.parent_path().empty() && !fs::is_directory(target_.parent_path(), error) &&
      !fs::create_directories(target_.parent_path(), error)) {
    error_ = "cannot make " + target_.parent_path().string() + ": " + error.message();
    return;
  }
  std::string pattern =
      (ParentOf(target_) / ("." + target_.filename().string() + ".new-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot make a directory beside it: " + std::string(std::strerror(errno));
    return;
  }
  staging_ = pattern;
  // mkdtemp makes it private; the result gets the mode a plain mkdir gives.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(staging_.c_str(), 0777 & ~mask);
}

StagedDirectory::~StagedDirectory() {
  std::error_code error;
  if (!committed_ && !staging_.empty()) fs::remove_all(staging_, error);
}

bool StagedDirectory::Commit() {
  if (!Ok()) return false;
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
    if (!old.empty()) fs::rename(old, target_, error);
    return false;
  }
  committed_ = true;
  if (!old.empty()) fs::remove_all(old, error);
  return true;
}

bool WriteFileBytes(const fs::path& path, std::string_view bytes, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const auto fail = [&] {
    error = path.filename().string() + ": " + std::strerror(errno);
    return false;
  };
  if (fd < 0) return fail();
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      close(fd);
      errno = saved;
      return fail();
    }
    done += static_cast<size_t>(n);
  }
  // A full disk can show only at close (delayed allocation, network file systems).
  if (close(fd) != 0) return fail();
  return true;
}

std::string UnusableTarget(const fs::path& issue, const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (!fs::exists(status)) return "";
  if (!fs::is_directory(fs::status(target, error))) return "exists and is not a directory";
  const fs::path inside = fs::weakly_canonical(issue, error);
  const fs::path outer = fs::weakly_canonical(target, error);
  const auto [end, unused] =
      std::mismatch(outer.begin(), outer.end(), inside.begin(), inside.end());
  if (end == outer.end()) return "holds the issue itself";
  return "";
}

}  // namespace vzmake
