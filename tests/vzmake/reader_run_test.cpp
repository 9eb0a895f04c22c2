// The reader, run headless on an issue that vzmake built from the documented
// example, shows its menu and an article as the golden screenshots do. After
// a deliberate change, regenerate them with VZ_UPDATE_GOLDEN=1 and review
// the PNGs in tests/vzmake/golden/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/reader_scenario.h"
#include "tests/vzmake/example_issue.h"
#include "tools/vzmake/build/issue_build.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(VZ_SOURCE_DIR) / "tests/vzmake/golden";

TEST(VzmakeReaderRun, ExampleIssueShowsItsMenuAndAnArticle) {
  fixtures::TempDir src, out;
  vzmake_tests::WriteExampleSources(src.path());
  ASSERT_FALSE(vzmake::BuildIssue(src.path(), out.path()).HasErrors());

  fixtures::IssueFiles issue;
  issue.pages = fixtures::ReadBytes(out.path() / "VZINE.CMP");
  issue.pointer = fixtures::ReadBytes(out.path() / "Mouse.pcx");
  issue.background = fixtures::ReadBytes(out.path() / "vbzine.inf");
  const auto config = fixtures::ReadBytes(out.path() / "vzine.ini");
  std::copy(config.begin(), config.end(), issue.config.begin());
  const fixtures::ReaderScenario scenario(issue);

  // The main menu; the second entry's section; its first article (colours
  // and fonts); back through "Menu Anterior" and the return entry; Esc.
  const auto run = scenario.Run(
      "wait 3000\nshot menu.png\n"
      "key Down\nkey Enter\nwait 1000\nshot section.png\n"
      "key Enter\nwait 2000\nshot article.png\n"
      "key Up\nkey Enter\nwait 2000\nkey Up\nkey Enter\nwait 1000\nkey Esc\n",
      {{"VZ_NO_MOUSE", "1"}});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  for (const char* name : {"menu.png", "section.png", "article.png"}) {
    const fs::path golden = kGolden / (std::string("example_") + name);
    if (std::getenv("VZ_UPDATE_GOLDEN") != nullptr) {
      fs::create_directories(kGolden);
      fs::copy_file(scenario.Dir() / name, golden, fs::copy_options::overwrite_existing);
    }
    const platform::Frame shot = scenario.Shot(name);
    platform::Frame expected;
    std::string error;
    ASSERT_TRUE(platform::ReadPngFile(golden.string(), expected, error)) << error;
    EXPECT_EQ(shot.width, expected.width) << name;
    EXPECT_EQ(shot.height, expected.height) << name;
    EXPECT_TRUE(shot.rgb == expected.rgb) << name << " differs from its golden screenshot";
  }
}

}  // namespace
