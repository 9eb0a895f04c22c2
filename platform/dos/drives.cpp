/*
 * Translates DOS paths into host paths and back, and mounts host directories as drives. A name is
 * split into drive and components, then walked from the drive's host root one directory at a time,
 * matching each component against a DOS listing of that directory. The table of drive roots is
 * shared by all of this: an empty root means the letter is not in use. C: is the whole host file
 * system and starts relative names at the host's working directory.
 */
#include "platform/dos/internal/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& p : parts) {
    // A root of "/" already ends in a slash and must not get a second one.
    if (path.empty() || path.back() != '/') path += '/';
    path += p;
  }
  return path;
}

std::vector<std::string> HostWorkingDirectory() {
  char buffer[PATH_MAX];
  // On failure the result is empty, which callers take as the root directory.
  if (getcwd(buffer, sizeof buffer) == nullptr) return {};
  return SplitHostPath(buffer);
}

// Host components of the directory a name starts from, below the drive root.
std::vector<std::string> StartDirectory(const ParsedName& parsed) {
  // Only C: has a current directory; on other drives "D:FILE" means the same as "D:\FILE".
  if (parsed.absolute || parsed.drive != DriveC) return {};
  return HostWorkingDirectory();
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
  // On success dir names the directory reached; on failure it may have moved part of the way.
  std::vector<DosDirEntry> entries;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (dir.empty()) return false;  // above the drive's root
      dir.pop_back();
      continue;
    }
    if (ListDosDirectory(JoinHost(root, dir), entries) != DosOk) return false;
    bool ambiguous = false;
    const DosDirEntry* entry = FindDosEntry(entries, part, &ambiguous);
    if (ambiguous) ReportAmbiguousName(JoinHost(root, dir), part);
    if (entry == nullptr || !(entry->attributes & AttrDirectory)) return false;
    // The host's own spelling is kept, because the next listing and the final path are opened on
    // the host.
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
  // C: lies below the first mount drive and keeps its root.
  for (int d = kFirstMountDrive; d < kDriveCount; ++d) Roots()[d].clear();
}

// Finds the host path for a DOS name. A missing last component is no error here: exists stays
// unset and host_path says where the file would be created. A missing directory on the way is an
// error.
ResolvedName ResolveDosName(std::string_view name) {
  InterruptWindow();
  ResolvedName out;
  if (name.empty()) {
    out.error = DosPathNotFound;
    return out;
  }
  ParsedName parsed = ParseDosName(name);
  // Tested before drive and directory, so a printer name is recognised even behind a path that
  // does not exist.
  if (!parsed.components.empty() && IsPrinterDeviceName(parsed.components.back())) {
    out.printer = out.exists = true;
    return out;
  }
  const std::string root = DriveRoot(parsed.drive);
  if (root.empty()) {
    out.error = DosPathNotFound;
    return out;
  }
  std::vector<std::string> dir = StartDirectory(parsed);
  std::string last;
  // The last component is set aside because it may be missing or a plain file, while the walk
  // accepts directories only. After a trailing separator it has to be a directory, so it stays in
  // the walk.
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
    ReportAmbiguousName(JoinHost(root, dir), last);
    out.error = DosAccessDenied;
    return out;
  } else {
    // A new file gets the name in the spelling the program used.
    dir.push_back(last);
  }
  out.host_path = JoinHost(root, dir);
  return out;
}

// Splits a search into a host directory and a pattern: "MUSIC\*.MOD" searches MUSIC for *.MOD. The
// pattern is not checked here.
uint16_t ResolveDosSearch(std::string_view name, std::string& host_dir, std::string& pattern) {
  InterruptWindow();
  ParsedName parsed = ParseDosName(name);
  const std::string root = DriveRoot(parsed.drive);
  if (root.empty()) return DosPathNotFound;
  // Stays in force when the name ends in a separator or has no component, as in "C:\".
  pattern = "*.*";
  if (!parsed.components.empty() && !parsed.trailing_separator) {
    pattern = parsed.components.back();
    parsed.components.pop_back();
  }
  std::vector<std::string> dir = StartDirectory(parsed);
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
  // Drive 0 is the default drive, taken as C:; otherwise 1 is A:, so 4 gives index 3, D:.
  const int index = drive == 0 ? DriveC : drive - 1;
  // C: spans the whole host; the file system that matters is the one the
  // program works in, so C: reports the working directory's free space.
  const std::string path = index == DriveC ? std::string(".") : DriveRoot(index);
  struct statvfs fs {};
  // A drive without a root reports no free space, the same as a failed query.
  if (path.empty() || statvfs(path.c_str(), &fs) != 0) return 0;
  // Counts the blocks open to ordinary users, widened first so that large disks do not overflow.
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace platform
