// vzmake check: everything the reader relies on in an issue directory, with
// every defect reported where it is.
#pragma once
#include <filesystem>

#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

// The structure and articles of VZINE.CMP, both pictures, VZINE.CRC against
// the three data files in its order, and vzine.ini.
Findings CheckIssue(const std::filesystem::path& dir);

}  // namespace vzmake
