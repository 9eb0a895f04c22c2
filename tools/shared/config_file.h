// Reading and writing the 9-byte vzine.ini on the host, for vzsetup and vzmake.
#pragma once
#include <string>

#include "app/config_record.h"

namespace tools {

struct ConfigFileRead {
  enum class Result {
    Missing,     // no such file: start from the defaults
    Read,        // `record` holds the file's bytes (odd values kept, see `problem`)
    WrongSize,   // not 9 bytes: start from the defaults
    Unreadable,  // a directory, a device, no permission: nothing to start from
  };
  Result result = Result::Missing;
  app::ConfigRecord record;
  std::string problem;  // what is odd or wrong, naming the file; empty when all is well
};

// Reads `path`: only a regular file, and never more than a byte past the
// record, so a device or a huge file cannot make it read without end.
ConfigFileRead ReadConfigFile(const std::string& path);

// Writes the 9 bytes under a temporary name beside `path` and renames it
// over `path`: an interrupted write never leaves a short file, an existing
// file keeps its mode, and a symbolic link keeps pointing where it did.
bool WriteConfigFile(const std::string& path, const app::ConfigRecord& record,
                     std::string& problem);

}  // namespace tools
