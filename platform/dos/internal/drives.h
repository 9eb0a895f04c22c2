// Internal to platform/: drives and the resolution of DOS names to host paths.
//
// C: is the host root "/" and its current directory is the host working
// directory. DosMountHostDirectory adds D:, E:, ... for host directories; a
// mounted drive's current directory is its root. ".." never climbs above a
// drive's root: such a name is a missing path (error 3), as on DOS.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int DriveC = 2;  // drive numbers 0 = A:, 1 = B:, 2 = C:, ...

struct ResolvedName {
  uint16_t error = 0;     // DosPathNotFound when a directory on the way is missing
  std::string host_path;  // what the name means on the host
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

// Forgets every mounted drive (the machine stops).
void UnmountHostDirectories();

}  // namespace platform
