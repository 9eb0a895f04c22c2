#include "platform/host/replacement_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace platform {
namespace {

// Temporaries alive now, for the signal handler: fixed storage, so that
// removing them needs nothing but unlink.
constexpr size_t kMaxTemporaries = 8;
constexpr size_t kMaxPathBytes = 4096;
std::array<std::array<char, kMaxPathBytes>, kMaxTemporaries> live_paths{};
std::array<volatile sig_atomic_t, kMaxTemporaries> live{};
std::mutex registry_mutex;

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, std::size(kInterruptSignals)> previous_actions{};

void OnInterrupt(int signal_number) {
  for (size_t i = 0; i < kMaxTemporaries; ++i) {
    if (live[i]) unlink(live_paths[i].data());
  }
  // Whatever handled the signal before handles it now (by default: the
  // process ends by the signal, as the shell expects).
  for (size_t i = 0; i < std::size(kInterruptSignals); ++i) {
    if (kInterruptSignals[i] == signal_number)
      sigaction(signal_number, &previous_actions[i], nullptr);
  }
  raise(signal_number);
}

void InstallHandlersOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < std::size(kInterruptSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = OnInterrupt;
      sigemptyset(&action.sa_mask);
      sigaction(kInterruptSignals[i], nullptr, &previous_actions[i]);
      // An ignored signal (a background job's SIGINT, nohup's SIGHUP) stays ignored.
      if (previous_actions[i].sa_handler == SIG_IGN) continue;
      sigaction(kInterruptSignals[i], &action, nullptr);
    }
  });
}

int Register(const std::string& path) {
  std::lock_guard lock(registry_mutex);
  if (path.size() >= kMaxPathBytes) return -1;
  for (size_t i = 0; i < kMaxTemporaries; ++i) {
    if (live[i]) continue;
    std::memcpy(live_paths[i].data(), path.c_str(), path.size() + 1);
    live[i] = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void Unregister(const std::string& path) {
  std::lock_guard lock(registry_mutex);
  for (size_t i = 0; i < kMaxTemporaries; ++i) {
    if (live[i] && path == live_paths[i].data()) live[i] = 0;
  }
}

// The file a write to `target` must replace: the end of a chain of symbolic
// links, so that the links survive; a link that names nothing yet is
// written through (the file it names is made). False, with errno, when the
// chain loops or runs too long.
bool ResolveLinks(const std::string& target, std::string& resolved) {
  namespace fs = std::filesystem;
  fs::path at = target;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error))) {
      resolved = at.string();
      return true;
    }
    const fs::path next = fs::read_symlink(at, error);
    if (error) {
      errno = error.value();
      return false;
    }
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) {
  if (!ResolveLinks(target, target_)) {
    error_ = target + ": " + std::strerror(errno);
    return;
  }
  struct stat existing {};
  if (stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) {
      error_ = target + ": " + std::strerror(EISDIR);
      return;
    }
    in_place_ = true;
    temporary_ = target_;
    return;
  }
  InstallHandlersOnce();
  std::filesystem::path dir = std::filesystem::path(target_).parent_path();
  if (dir.empty()) dir = ".";
  const std::string name = std::filesystem::path(target_).filename().string();
  std::string pattern = (dir / ("." + name + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error_ = target + ": " + std::strerror(errno);
    return;
  }
  temporary_ = pattern;
  if (Register(temporary_) < 0) {
    close(fd);
    unlink(temporary_.c_str());
    temporary_.clear();
    error_ = target + ": too many files being written at once";
    return;
  }
  // A new file gets the mode a plain create would give; a replaced one keeps its own.
  struct stat st {};
  mode_t mode = 0;
  if (stat(target_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  close(fd);
}

ReplacementFile::~ReplacementFile() {
  if (temporary_.empty() || committed_ || in_place_) return;
  unlink(temporary_.c_str());
  Unregister(temporary_);
}

bool ReplacementFile::Commit() {
  if (!Ok()) return false;
  if (in_place_) return true;
  const int fd = open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) {
    error_ = target_ + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  close(fd);
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_ = target_ + ": " + std::strerror(errno);
    return false;
  }
  committed_ = true;
  Unregister(temporary_);
  return true;
}

bool WriteFileContents(const std::string& path, std::string_view bytes, std::string& error) {
  const auto fail = [&error](int code) {
    error = std::strerror(code);
    return false;
  };
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(errno);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      close(fd);
      return fail(code);
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) return fail(errno);
  return true;
}

}  // namespace platform
