#include "platform/dos/internal/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/dos/files.h"
#include "platform/dos/internal/aliases.h"
#include "platform/dos/internal/names.h"

namespace platform {
namespace {

constexpr int kDriveCount = 26;
constexpr int kFirstMountDrive = 3;  // D:

// Host root of each drive; C: is always "/".
std::array<std::string, kDriveCount>& Roots() {
  static std::array<std::string, kDriveCount> roots = [] {
    std::array<std::string, kDriveCount> r;
    r[DriveC] = "/";
    return r;
  }();
  return roots;
}

// The pieces of a DOS name, not yet checked against the host. Drive 0 is A:, and -1 stands for a
// prefix that is not a letter, which DriveRoot answers with an empty root.
struct ParsedName {
  int drive = DriveC;
  bool absolute = false;
  bool trailing_separator = false;
  std::vector<std::string> components;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits at either kind of slash and drops empty components: "D:\MUSIC\\A.MOD" gives drive 3,
// absolute, and the components MUSIC and A.MOD.
ParsedName ParseDosName(std::string_view name) {
  ParsedName parsed;
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = UpperDosName(name.substr(0, 1))[0];
    parsed.drive = (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
    name.remove_prefix(2);
  }
  // Tested after the drive prefix is gone. A lone "\" counts as both absolute and ending in a
  // separator.
  parsed.absolute = !name.empty() && IsSeparator(name.front());
  parsed.trailing_separator = !name.empty() && IsSeparator(name.back());
  std::string part;
  for (char c : name) {
    if (IsSeparator(c)) {
      if (!part.empty()) parsed.components.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parsed.components.push_back(part);
  return parsed;
}

std::vector<std::string> SplitHostPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// `root` "" is the working directory: the path stays relative to it.
std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& p : parts) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += p;
  }
  return path;
}

// C:'s current directory: an open handle of a directory a launcher chose, or
// the process's working directory itself (AT_FDCWD). Names below it are
// resolved by the kernel from that handle, so neither a path longer than
// PATH_MAX nor a directory removed while the program runs sends them to "/".
struct WorkingDirectory {
  int fd = AT_FDCWD;
  std::string host_path;  // as given to DosSetWorkingDirectory, made absolute
  bool gone_reported = false;
};

WorkingDirectory& Working() {
  static WorkingDirectory working;
  return working;
}

std::vector<std::string> HostWorkingDirectory() {
  if (Working().fd != AT_FDCWD) return SplitHostPath(Working().host_path);
  // No fixed buffer: glibc walks the tree itself for a path past PATH_MAX.
  char* path = getcwd(nullptr, 0);
  if (path == nullptr) return {};
  std::vector<std::string> parts = SplitHostPath(path);
  std::free(path);
  return parts;
}

// A removed directory keeps its handle but has no links and no entries: what
// is named in it is out of reach, which is said once.
bool WorkingDirectoryGone() {
  struct stat st {};
  const bool gone = fstatat(HostBaseFd(), ".", &st, 0) != 0 || st.st_nlink == 0;
  if (gone && !Working().gone_reported) {
    Working().gone_reported = true;
    const std::string& path = Working().host_path;
    std::fprintf(
        stderr,
        "the working directory %s%swas removed while the program ran: its files are out of reach\n",
        path.c_str(), path.empty() ? "" : " ");
  }
  return gone;
}

bool RelativeToWorkingDirectory(const ParsedName& parsed) {
  return !parsed.absolute && parsed.drive == DriveC;
}

// The host root a name's components hang from: "" for the working directory.
std::string RootOf(const ParsedName& parsed) {
  return RelativeToWorkingDirectory(parsed) ? std::string() : DriveRoot(parsed.drive);
}

// Says once per directory and name that a DOS name stands for several host
// files, so the user knows why the program cannot find it.
void ReportAmbiguousName(const std::string& host_dir, std::string_view component) {
  static std::set<std::string> reported;
  const std::string key = host_dir + '/' + UpperDosName(component);
  // The key is upper case, so different spellings of one name are reported once.
  if (!reported.insert(key).second) return;
  std::fprintf(stderr,
               "%s: several host files answer to the DOS name %s (they differ only in case); "
               "rename all but one\n",
               host_dir.c_str(), UpperDosName(component).c_str());
}

// Walks `parts` (DOS components) from `dir` (host components under `root`).
// Returns false when a directory on the way is missing.
bool WalkDirectories(const std::string& root, std::vector<std::string>& dir,
                     const std::vector<std::string>& parts) {
  std::vector<DosDirEntry> entries;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!dir.empty() && dir.back() != "..") {
        dir.pop_back();
      } else if (root.empty()) {
        dir.push_back("..");  // above the working directory: the host climbs
      } else {
        return false;  // above the drive's root
      }
      continue;
    }
    if (ListDosDirectory(JoinHost(root, dir), entries) != DosOk) return false;
    bool ambiguous = false;
    const DosDirEntry* entry = FindDosEntry(entries, part, &ambiguous);
    if (ambiguous) ReportAmbiguousName(HostPathArgument(JoinHost(root, dir)), part);
    if (entry == nullptr || !(entry->attributes & AttrDirectory)) return false;
    dir.push_back(entry->host_name);
  }
  return true;
}

}  // namespace

std::string DriveRoot(int drive) {
  if (drive < 0 || drive >= kDriveCount) return {};
  return Roots()[drive];
}

void UnmountHostDirectories() {
  for (int d = kFirstMountDrive; d < kDriveCount; ++d) Roots()[d].clear();
  if (Working().fd != AT_FDCWD) close(Working().fd);
  Working() = WorkingDirectory{};
}

int HostBaseFd() { return Working().fd; }

std::string WorkingDirectoryName() {
  const std::vector<std::string> parts = HostWorkingDirectory();
  return parts.empty() && Working().fd == AT_FDCWD ? std::string("the working directory")
                                                   : JoinHost("/", parts);
}

const char* HostPathArgument(const std::string& host_path) {
  return host_path.empty() ? "." : host_path.c_str();
}

std::string DosSetWorkingDirectory(const std::string& host_dir) {
  const int fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  char* real = realpath(host_dir.c_str(), nullptr);
  if (Working().fd != AT_FDCWD) close(Working().fd);
  Working() = WorkingDirectory{};
  Working().fd = fd;
  Working().host_path = real != nullptr ? real : host_dir;
  std::free(real);
  ForgetDosAliases();
  return {};
}

ResolvedName ResolveDosName(std::string_view name) {
  InterruptWindow();
  ResolvedName out;
  if (name.empty()) {
    out.error = DosPathNotFound;
    return out;
  }
  ParsedName parsed = ParseDosName(name);
  if (!parsed.components.empty() && IsPrinterDeviceName(parsed.components.back())) {
    out.printer = out.exists = true;
    return out;
  }
  const std::string root = RootOf(parsed);
  if (RelativeToWorkingDirectory(parsed) ? WorkingDirectoryGone() : root.empty()) {
    out.error = DosPathNotFound;
    return out;
  }
  std::vector<std::string> dir;
  std::string last;
  if (!parsed.components.empty() && parsed.components.back() != "." &&
      parsed.components.back() != ".." && !parsed.trailing_separator) {
    last = parsed.components.back();
    parsed.components.pop_back();
    // DOS reads "NAME." as "NAME": a final dot only says there is no extension.
    if (last.size() > 1 && last.back() == '.') last.pop_back();
  }
  if (!WalkDirectories(root, dir, parsed.components)) {
    out.error = DosPathNotFound;
    return out;
  }
  if (last.empty()) {  // the name is a directory ("C:\", "..", "MUSIC\")
    out.host_path = JoinHost(root, dir);
    out.exists = out.is_directory = true;
    return out;
  }
  if (last.find_first_of("*?") != std::string::npos) {
    out.error = DosFileNotFound;  // wildcards name no single file
    return out;
  }
  std::vector<DosDirEntry> entries;
  if (ListDosDirectory(JoinHost(root, dir), entries) != DosOk) {
    out.error = DosPathNotFound;
    return out;
  }
  bool ambiguous = false;
  if (const DosDirEntry* entry = FindDosEntry(entries, last, &ambiguous)) {
    dir.push_back(entry->host_name);
    out.exists = true;
    out.is_directory = (entry->attributes & AttrDirectory) != 0;
  } else if (ambiguous) {
    // Neither opened nor created: either would pick one twin behind the
    // other's back.
    ReportAmbiguousName(HostPathArgument(JoinHost(root, dir)), last);
    out.error = DosAccessDenied;
    return out;
  } else {
    dir.push_back(last);
  }
  out.host_path = JoinHost(root, dir);
  return out;
}

uint16_t ResolveDosSearch(std::string_view name, std::string& host_dir, std::string& pattern) {
  InterruptWindow();
  ParsedName parsed = ParseDosName(name);
  const std::string root = RootOf(parsed);
  if (RelativeToWorkingDirectory(parsed) ? WorkingDirectoryGone() : root.empty()) {
    return DosPathNotFound;
  }
  pattern = "*.*";
  if (!parsed.components.empty() && !parsed.trailing_separator) {
    pattern = parsed.components.back();
    parsed.components.pop_back();
  }
  std::vector<std::string> dir;
  if (!WalkDirectories(root, dir, parsed.components)) return DosPathNotFound;
  host_dir = JoinHost(root, dir);
  return DosOk;
}

// Builds the full DOS path from the text of the name. The components given need not exist; they
// are only put in upper case.
std::string DosExpandPath(std::string_view name) {
  ParsedName parsed = ParseDosName(name);
  const char letter = parsed.drive >= 0 ? static_cast<char>('A' + parsed.drive) : 'C';
  std::vector<std::string> dos_dir;
  if (!parsed.absolute && parsed.drive == DriveC) {
    // The working directory as DOS shows it: each component by its 8.3 name.
    std::vector<std::string> host_dir;
    std::vector<DosDirEntry> entries;
    for (const std::string& part : HostWorkingDirectory()) {
      const DosDirEntry* entry = nullptr;
      if (ListDosDirectory(JoinHost("/", host_dir), entries) == DosOk) {
        for (const DosDirEntry& e : entries) {
          if (e.host_name == part) entry = &e;
        }
      }
      // A directory that cannot be listed, or lacks the entry, falls back to the upper-case host
      // name.
      dos_dir.push_back(entry ? entry->dos_name : UpperDosName(part));
      // The host name goes on this side, so the next listing opens the real directory.
      host_dir.push_back(part);
    }
  }
  for (const std::string& part : parsed.components) {
    if (part == ".") continue;
    if (part == "..") {
      // At the root ".." has no effect here, whereas WalkDirectories fails on it.
      if (!dos_dir.empty()) dos_dir.pop_back();
      continue;
    }
    dos_dir.push_back(UpperDosName(part));
  }
  std::string out = std::string(1, letter) + ":\\";
  for (size_t i = 0; i < dos_dir.size(); ++i) {
    if (i > 0) out += '\\';
    out += dos_dir[i];
  }
  // The bare root already ends in a backslash.
  if (parsed.trailing_separator && !dos_dir.empty()) out += '\\';
  return out;
}

std::string DosMountHostDirectory(const std::string& host_path) {
  // A quoted "~" reaches us unexpanded: it names the home directory, as in
  // the shell.
  std::string path = host_path;
  if (!path.empty() && path[0] == '~') {
    const char* home = std::getenv("HOME");
    path = std::string(home != nullptr ? home : "") + path.substr(1);
  }
  char real[PATH_MAX];
  struct stat st {};
  // Resolving links and relative parts first lets two spellings of one directory share a drive
  // below.
  if (realpath(path.c_str(), real) == nullptr || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
    return {};
  }
  auto drive_path = [](int d) { return std::string(1, static_cast<char>('A' + d)) + ":\\"; };
  for (int d = kFirstMountDrive; d < kDriveCount; ++d) {
    // Mounting again returns the letter already given and uses up no new one.
    if (Roots()[d] == real) return drive_path(d);
  }
  for (int d = kFirstMountDrive; d < kDriveCount; ++d) {
    if (Roots()[d].empty()) {
      Roots()[d] = real;
      return drive_path(d);
    }
  }
  // All 23 letters from D: to Z: are taken.
  return {};
}

// Gives a host file a DOS name by mounting its directory: with D: free, "/music/song.mod" becomes
// "D:\SONG.MOD". An empty result means the file or a drive for it was not found; the mount stays
// even if the file is missing.
std::string DosHostFileName(const std::string& host_path) {
  const size_t slash = host_path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0               ? std::string("/")
                                                     : host_path.substr(0, slash);
  const std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  if (name.empty()) return {};
  const std::string drive = DosMountHostDirectory(dir);
  if (drive.empty()) return {};
  std::vector<DosDirEntry> entries;
  if (ListDosDirectory(DriveRoot(drive[0] - 'A'), entries) != DosOk) return {};
  for (const DosDirEntry& entry : entries) {
    // The host name must match exactly, case included, and directories do not count.
    if (entry.host_name == name && (entry.attributes & AttrDirectory) == 0) {
      return drive + entry.dos_name;
    }
  }
  return {};
}

uint64_t DosDiskFree(uint8_t drive) {
  InterruptWindow();
  const int index = drive == 0 ? DriveC : drive - 1;
  // C: spans the whole host; the file system that matters is the one the
  // program works in, so C: reports the working directory's free space.
  struct statvfs fs {};
  if (index == DriveC) {
    const int fd = openat(HostBaseFd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && fstatvfs(fd, &fs) == 0;
    if (fd >= 0) close(fd);
    if (!ok) return 0;
  } else if (DriveRoot(index).empty() || statvfs(DriveRoot(index).c_str(), &fs) != 0) {
    return 0;
  }
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace platform
