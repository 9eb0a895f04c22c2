// Internal to platform/: drives and the resolution of DOS names to host paths.
//
// C: is the host root "/" and its current directory is the working
// directory: the process's own, or the directory a launcher chose with
// DosSetWorkingDirectory. Names below it resolve to host paths relative to
// HostBaseFd() (an open handle of it), never through its name. DosMountHostDirectory adds D:, E:,
// ... for host directories; a mounted drive's current directory is its root. ".." never climbs
// above a drive's root: such a name is a missing path (error 3), as on DOS.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int DriveC = 2;  // drive numbers 0 = A:, 1 = B:, 2 = C:, ...

struct ResolvedName {
  uint16_t error = 0;     // DosPathNotFound when a directory on the way is missing
  std::string host_path;  // on the host; relative ones start at HostBaseFd()
  bool exists = false;
  bool is_directory = false;
  bool printer = false;  // the printer device, in any directory
};

// Resolves a file or directory name. A missing last component keeps the
// spelling the program gave (so created files are named as asked).
ResolvedName ResolveDosName(std::string_view name);

// Resolves the directory part of a search pattern; `pattern` gets the last
// component ("*.*" when the name ends in a backslash).
uint16_t ResolveDosSearch(std::string_view name, std::string& host_dir, std::string& pattern);

// The host root of drive `drive` ("" when no such drive).
std::string DriveRoot(int drive);

// Forgets every mounted drive and the chosen working directory (the machine
// stops).
void UnmountHostDirectories();

// The handle relative host paths start from (AT_FDCWD for the process's own
// working directory); absolute paths ignore it, as the *at calls do.
int HostBaseFd();

// The host path of C:'s current directory, for messages.
std::string WorkingDirectoryName();

// `host_path` as a *at call takes it: "" (the working directory) is ".".
const char* HostPathArgument(const std::string& host_path);

}  // namespace platform
