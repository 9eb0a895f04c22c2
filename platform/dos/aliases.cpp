#include "platform/dos/internal/aliases.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <set>

#include "platform/dos/files.h"
#include "platform/dos/internal/drives.h"
#include "platform/dos/internal/names.h"

namespace platform {
namespace {

// Keeps what DOS accepts in a name; anything else becomes '_'.
std::string CleanAliasPart(std::string_view part, size_t max_length) {
  std::string out;
  for (char c : part) {
    if (out.size() == max_length) break;
    if (c == ' ' || c == '.') continue;
    const char one[2] = {c, 0};
    out += IsShortName(one) ? UpperDosName(std::string_view(one, 1))[0] : '_';
  }
  return out;
}

uint8_t AttributesOf(int dir_fd, const std::string& name, const struct stat& st) {
  uint8_t attributes = 0;
  if (S_ISDIR(st.st_mode)) {
    attributes |= AttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attributes |= AttrArchive;
    if (faccessat(dir_fd, name.c_str(), W_OK, 0) != 0) attributes |= AttrReadOnly;
  } else {
    attributes |= AttrSystem;  // fifos, sockets and devices are no files to open
  }
  if (name[0] == '.') attributes |= AttrHidden;  // the host's hidden files
  return attributes;
}

// A host directory as itself, whatever path reached it: relative paths start
// at the working directory's handle, which a chdir moves. Its birth time
// tells a directory made anew in the place (and inode) of a removed one.
struct DirectoryId {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t born_s = 0;
  uint32_t born_ns = 0;
  auto operator<=>(const DirectoryId&) const = default;
};

DirectoryId IdOf(int dir_fd) {
  DirectoryId id;
  struct stat st {};
  if (fstat(dir_fd, &st) == 0) {
    id.device = st.st_dev;
    id.inode = st.st_ino;
  }
#ifdef STATX_BTIME
  struct statx sx {};
  if (statx(dir_fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    id.born_s = sx.stx_btime.tv_sec;
    id.born_ns = sx.stx_btime.tv_nsec;
  }
#endif
  return id;
}

// Aliases handed out during the run, per host directory: host name -> alias.
// A name keeps its alias while the machine runs, and an alias is never given
// to another name, so a path the program formed earlier still names the
// same file after other entries of the directory came and went.
std::map<DirectoryId, std::map<std::string, std::string>>& GivenAliases() {
  static std::map<DirectoryId, std::map<std::string, std::string>> given;
  return given;
}

}  // namespace

void ForgetDosAliases() { GivenAliases().clear(); }

std::string AliasBasis(std::string_view host_name, std::string& extension) {
  while (!host_name.empty() && host_name.front() == '.') host_name.remove_prefix(1);
  const size_t dot = host_name.rfind('.');
  extension =
      dot == std::string_view::npos ? std::string{} : CleanAliasPart(host_name.substr(dot + 1), 3);
  std::string basis = CleanAliasPart(host_name.substr(0, dot), 8);
  return basis.empty() ? std::string("_") : basis;
}

uint16_t ListDosDirectory(const std::string& host_dir, std::vector<DosDirEntry>& entries) {
  entries.clear();
  const int fd =
      openat(HostBaseFd(), HostPathArgument(host_dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
  if (dir == nullptr) {
    const int error = errno;
    if (fd >= 0) close(fd);
    return error == EACCES ? DosAccessDenied : DosPathNotFound;
  }
  const int dir_fd = dirfd(dir);
  const DirectoryId id = IdOf(dir_fd);
  while (const dirent* d = readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (fstatat(dir_fd, name.c_str(), &st, 0) != 0) continue;  // a dangling link
    DosDirEntry entry;
    entry.host_name = name;
    entry.attributes = AttributesOf(dir_fd, name, st);
    const auto max_size = std::numeric_limits<uint32_t>::max();
    entry.size =
        S_ISREG(st.st_mode) ? static_cast<uint32_t>(std::min<uint64_t>(st.st_size, max_size)) : 0;
    entries.push_back(std::move(entry));
  }
  closedir(dir);

  std::sort(entries.begin(), entries.end(),
            [](const DosDirEntry& a, const DosDirEntry& b) { return a.host_name < b.host_name; });
  std::map<std::string, int> short_names;  // upper-case 8.3 name -> host entries having it
  for (const DosDirEntry& e : entries) {
    if (IsShortName(e.host_name)) ++short_names[UpperDosName(e.host_name)];
  }
  std::map<std::string, std::string>& given = GivenAliases()[id];
  std::set<std::string> taken;
  for (const auto& [host_name, alias] : given) taken.insert(alias);
  for (DosDirEntry& e : entries) {
    if (auto it = given.find(e.host_name); it != given.end()) {
      e.dos_name = it->second;
    } else if (IsShortName(e.host_name) && short_names[UpperDosName(e.host_name)] == 1 &&
               taken.insert(UpperDosName(e.host_name)).second) {
      e.dos_name = UpperDosName(e.host_name);
    }
  }
  for (DosDirEntry& e : entries) {
    if (!e.dos_name.empty()) continue;
    std::string extension;
    const std::string basis = AliasBasis(e.host_name, extension);
    for (uint32_t n = 1;; ++n) {
      const std::string tail = "~" + std::to_string(n);
      std::string alias = basis.substr(0, 8 - std::min<size_t>(tail.size(), 7)) + tail;
      if (!extension.empty()) alias += "." + extension;
      if (taken.insert(alias).second) {
        e.dos_name = alias;
        given[e.host_name] = alias;
        break;
      }
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const DosDirEntry& a, const DosDirEntry& b) { return a.dos_name < b.dos_name; });
  return DosOk;
}

const DosDirEntry* FindDosEntry(const std::vector<DosDirEntry>& entries, std::string_view component,
                                bool* ambiguous) {
  if (ambiguous != nullptr) *ambiguous = false;
  const std::string upper = UpperDosName(component);
  for (const DosDirEntry& e : entries) {
    if (e.dos_name == upper) return &e;
  }
  // Host names that differ only in case are one DOS name: none of them is
  // chosen, whichever spelling asks, so no two parts of a run can end up
  // reading different files under one name. Their aliases still reach them.
  const DosDirEntry* only = nullptr;
  for (const DosDirEntry& e : entries) {
    if (UpperDosName(e.host_name) == upper) {
      if (only != nullptr) {
        if (ambiguous != nullptr) *ambiguous = true;
        return nullptr;
      }
      only = &e;
    }
  }
  return only;
}

}  // namespace platform
