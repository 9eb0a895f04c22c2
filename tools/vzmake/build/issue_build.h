// vzmake build: the files of an issue from its sources. Everything is made
// in memory first; only a build without refusals writes OUT_DIR, each file
// under a temporary name renamed over the old one once all are written.
#pragma once
#include <filesystem>

#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

// Builds from `source` (structure.txt, articles/, the pictures it names)
// into `out`: VZINE.CMP, vbzine.inf, Mouse.pcx, VZINE.CRC and vzine.ini. An
// existing valid vzine.ini in `out` is kept (the reader's set-up chose it);
// otherwise a valid vzine.ini of the sources is copied (an extracted
// issue's), and without one the default is written: no music, 16000 Hz, no
// halving.
Findings BuildIssue(const std::filesystem::path& source, const std::filesystem::path& out);

}  // namespace vzmake
