// vzmake extract: an issue directory back into the sources that vzmake
// build turns into the same files again (VZINE.CMP, the two pictures, their
// checksums, vzine.ini). A damaged issue is taken apart as far as it can
// be; its defects are the findings vzmake check gives.
#pragma once
#include <filesystem>

#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

struct ExtractResult {
  Findings findings;  // the check's, then any failure to write the sources
  bool written = false;
  bool refused = false;  // the sources' directory was not usable: nothing written
};

// Writes SRC_DIR as a whole: everything goes into a new directory beside it,
// which then takes its place. An existing SRC_DIR that is not empty is
// refused unless `force`, and so is one that holds the issue itself.
ExtractResult ExtractIssue(const std::filesystem::path& dir, const std::filesystem::path& sources,
                           bool force);

}  // namespace vzmake
