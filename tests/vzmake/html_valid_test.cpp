// vzmake html's pages are valid HTML5: HTML Tidy finds no error in any page
// of the demo issue's site, and no warning but one it gives wrongly (it
// takes autofocus for an attribute of form fields only; it is global).
// Skipped when tidy is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "tools/vzmake/html/html_site.h"

namespace {

namespace fs = std::filesystem;

TEST(VzmakeHtmlValid, TidyFindsNoErrorInAnyPage) {
  fixtures::TempDir dir;
  if (fixtures::RunShell(dir.path(), "command -v tidy").exit_code != 0) {
    GTEST_SKIP() << "tidy is not installed (scripts/install-deps.sh test)";
  }
  const fs::path site = dir.path() / "site";
  ASSERT_TRUE(vzmake::WriteSite(fs::path(VZ_BINARY_DIR) / "demo-issue", site, false).written);
  size_t pages = 0;
  for (const auto& entry : fs::directory_iterator(site)) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    const fixtures::RunResult run = fixtures::RunShell(
        dir.path(), "tidy -q -e --show-info no " + fixtures::Quote(entry.path().string()));
    // Exit 2 means errors; 1 warnings only.
    EXPECT_LE(run.exit_code, 1) << entry.path() << "\n" << run.err;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(line.find("<a> proprietary attribute \"autofocus\""), std::string::npos)
          << entry.path().filename() << ": " << line;
    }
  }
  EXPECT_GE(pages, 12u);  // the menu, two sections and the demo's articles
}

}  // namespace
