// The command line of `vzmake site`.
#pragma once

namespace vzmake::site {

// `args` are what follows "site": [--force] [--skip-bad] [--reader DIR]
// [--jobs N] OUT_DIR ISSUE... Exit 0: written; 1: an issue has defects or
// writing failed (nothing written); 2: a usage error.
int RunSiteCommand(int argc, char** argv);

}  // namespace vzmake::site
