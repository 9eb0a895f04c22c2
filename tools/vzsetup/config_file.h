// Reading and writing the 9-byte vzine.ini on the host.
#pragma once
#include <optional>
#include <string>

#include "app/config_record.h"

namespace vzsetup {

// The record in `path`; nothing when the file is missing. A file of the
// wrong size or with invalid values gives the reason in `problem`.
std::optional<app::ConfigRecord> ReadConfigFile(const std::string& path, std::string& problem);

// Writes all 9 bytes to a temporary file beside `path`, then renames it over
// `path`, so an interrupted write never leaves a short file.
bool WriteConfigFile(const std::string& path, const app::ConfigRecord& record,
                     std::string& problem);

}  // namespace vzsetup
