#include "tools/vzmake/staged_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/host/replacement_file.h"

namespace vzmake {

namespace fs = std::filesystem;

namespace {

// Staging directories alive now, for the signal handler: fixed storage, so
// that removing them needs nothing but system calls.
constexpr size_t kMaxStaged = 8;
constexpr size_t kMaxPathBytes = 4096;
std::array<std::array<char, kMaxPathBytes>, kMaxStaged> staged_paths{};
std::array<volatile sig_atomic_t, kMaxStaged> staged_live{};
std::mutex staged_mutex;

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, std::size(kInterruptSignals)> previous_actions{};

// Removes the directory `name` under `parent` and all it holds, with no
// more than system calls (async-signal-safe): entries are read with
// getdents64 and removed with unlinkat, and the listing is read again from
// the start until it holds nothing more.
void RemoveTreeAt(int parent, const char* name, int depth) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlinkat(parent, name, 0);
    return;
  }
  alignas(8) char buffer[4096];
  for (bool removed = true; removed;) {
    removed = false;
    lseek(fd, 0, SEEK_SET);
    for (;;) {
      const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* entry_name = entry->d_name;
        if (entry_name[0] == '.' &&
            (entry_name[1] == 0 || (entry_name[1] == '.' && entry_name[2] == 0)))
          continue;
        if (unlinkat(fd, entry_name, 0) == 0) {
          removed = true;
        } else if (depth < 32) {
          RemoveTreeAt(fd, entry_name, depth + 1);
          removed = true;
        }
      }
    }
  }
  close(fd);
  unlinkat(parent, name, AT_REMOVEDIR);
}

void OnInterrupt(int signal_number) {
  for (size_t i = 0; i < kMaxStaged; ++i) {
    if (staged_live[i]) RemoveTreeAt(AT_FDCWD, staged_paths[i].data(), 0);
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

// Holds the interrupt signals back while it lives: a directory made or
// renamed is registered (or unregistered) before a handler can run.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kInterruptSignals) sigaddset(&set, signal_number);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Slot of `path` in the registry, or -1 when there is no room or it is too long.
int Register(const std::string& path) {
  InstallHandlersOnce();
  std::lock_guard lock(staged_mutex);
  if (path.size() >= kMaxPathBytes) return -1;
  for (size_t i = 0; i < kMaxStaged; ++i) {
    if (staged_live[i]) continue;
    std::memcpy(staged_paths[i].data(), path.c_str(), path.size() + 1);
    staged_live[i] = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void Unregister(int slot) {
  std::lock_guard lock(staged_mutex);
  if (slot >= 0) staged_live[static_cast<size_t>(slot)] = 0;
}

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
  InstallHandlersOnce();
  const SignalsHeld held;
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot make a directory beside it: " + std::string(std::strerror(errno));
    return;
  }
  staging_ = pattern;
  slot_ = Register(fs::absolute(staging_, error).string());
  if (slot_ < 0) {
    fs::remove(staging_, error);
    staging_.clear();
    error_ = "too many directories being written at once";
    return;
  }
  // mkdtemp makes it private; the result gets the mode a plain mkdir gives.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(staging_.c_str(), 0777 & ~mask);
}

StagedDirectory::~StagedDirectory() {
  std::error_code error;
  if (!committed_ && !staging_.empty()) fs::remove_all(staging_, error);
  Unregister(slot_);
}

bool StagedDirectory::Commit() {
  if (!Ok()) return false;
  // No handler runs between the renames: the target is never left missing.
  std::optional<SignalsHeld> held(std::in_place);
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
  Unregister(slot_);
  slot_ = -1;
  const int old_slot = old.empty() ? -1 : Register(fs::absolute(old, error).string());
  held.reset();
  if (!old.empty()) {
    // The old target aside is removed the same way if the removal is interrupted.
    fs::remove_all(old, error);
    Unregister(old_slot);
  }
  return true;
}

bool WriteFileBytes(const fs::path& path, std::string_view bytes, std::string& error) {
  if (platform::WriteFileContents(path.string(), bytes, error)) return true;
  error = path.filename().string() + ": " + error;
  return false;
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
