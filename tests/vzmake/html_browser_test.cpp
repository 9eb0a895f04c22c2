// vzmake html's site in headless Chromium: the demo issue's main menu and
// an article against golden shots, the menus and an article page against the
// reader's own shots of them, and what the page's DOM and styles hold. Skipped
// when Chromium is not installed. After a deliberate change regenerate the
// goldens with VZ_UPDATE_GOLDEN=1 and review tests/vzmake/golden/html_*.png.
#include "tests/vzmake/html_browser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/png_file.h"
#include "tests/support/program_run.h"
#include "tests/vzmake/example_issue.h"
#include "tools/vzmake/build/issue_build.h"
#include "tools/vzmake/html/html_site.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(VZ_SOURCE_DIR) / "tests/vzmake/golden";
const fs::path kDemoIssue = fs::path(VZ_BINARY_DIR) / "demo-issue";

// Where the style sheet puts an article's first page in a 520 x 520 window:
// in the middle across, below the body's margin, the navigation line and
// its margin.
constexpr int kPageX = 17;  // (520 - 486) / 2
constexpr int kPageY = 32;
constexpr int kPageWidth = 486;
constexpr int kPageHeight = 480;

// Anti-aliasing at the edges of the outlines may differ a little between
// Chromium versions: a component may be 48 off, and a few pixels more.
constexpr int kTolerance = 48;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HtmlBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto chromium = vzmake_tests::FindChromium();
    if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh test)";
    browser_.emplace(*chromium, work_.path());
  }

  fs::path Site(const fs::path& issue) {
    const fs::path site = work_.path() / "site";
    const vzmake::SiteResult result = vzmake::WriteSite(issue, site, true);
    EXPECT_TRUE(result.written);
    return site;
  }

  platform::Frame Shot(const fs::path& page, int width, int height) {
    std::string error;
    platform::Frame frame = browser_->Shot(page, width, height, error);
    EXPECT_EQ(frame.width, width) << error;
    return frame;
  }

  // Compares with golden `name`, or writes it when asked to.
  void ExpectGolden(const platform::Frame& shot, const std::string& name, size_t allowed) {
    const fs::path golden = kGolden / name;
    std::string error;
    if (std::getenv("VZ_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(platform::WritePngFile(golden.string(), shot, error)) << error;
    }
    platform::Frame expected;
    ASSERT_TRUE(platform::ReadPngFile(golden.string(), expected, error)) << error;
    ASSERT_EQ(shot.width, expected.width) << name;
    ASSERT_EQ(shot.height, expected.height) << name;
    EXPECT_LE(vzmake_tests::DifferingPixels(shot, 0, 0, expected, 0, 0, shot.width, shot.height,
                                            kTolerance),
              allowed)
        << name;
  }

  fixtures::TempDir work_;
  std::optional<vzmake_tests::Browser> browser_;
};

TEST_F(HtmlBrowser, DemoMenuAndArticleMatchTheirGoldens) {
  const fs::path site = Site(kDemoIssue);
  ExpectGolden(Shot(site / "index.html", 640, 480), "html_index.png", 640 * 480 / 200);
  ExpectGolden(Shot(site / "a05.html", 520, 520), "html_article.png", 520 * 520 / 200);
}

TEST_F(HtmlBrowser, ArticlePageLooksLikeTheReadersPage) {
  fixtures::TempDir src, issue;
  vzmake_tests::WriteExampleSources(src.path());
  ASSERT_FALSE(vzmake::BuildIssue(src.path(), issue.path()).HasErrors());
  const fs::path site = Site(issue.path());
  // The reader's shot of the section's first article (tests/vzmake/reader_run_test.cpp).
  platform::Frame reader;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile((kGolden / "example_article.png").string(), reader, error));
  const platform::Frame page = Shot(site / "a02.html", 520, 520);
  // The page window at its place on the screen; the options menu beside
  // it is the reader's alone.
  EXPECT_LE(vzmake_tests::DifferingPixels(page, kPageX, kPageY, reader, 0, 0, kPageWidth,
                                          kPageHeight, kTolerance),
            size_t{kPageWidth * kPageHeight / 200});
}

TEST_F(HtmlBrowser, MenusLookLikeTheReadersMenus) {
  fixtures::TempDir src, issue;
  vzmake_tests::WriteExampleSources(src.path());
  ASSERT_FALSE(vzmake::BuildIssue(src.path(), issue.path()).HasErrors());
  const fs::path site = Site(issue.path());
  // The whole screen: the picture, the window and its first entry selected.
  for (const auto& [page, shot] : {std::pair{"index.html", "example_menu.png"},
                                   std::pair{"s02.html", "example_section.png"}}) {
    platform::Frame reader;
    std::string error;
    ASSERT_TRUE(platform::ReadPngFile((kGolden / shot).string(), reader, error)) << error;
    const platform::Frame menu = Shot(site / page, 640, 480);
    EXPECT_LE(vzmake_tests::DifferingPixels(menu, 0, 0, reader, 0, 0, 640, 480, kTolerance),
              size_t{640 * 480 / 200})
        << page;
  }
}

TEST_F(HtmlBrowser, DomHoldsTheTextTheColourAndTheFace) {
  const fs::path site = Site(kDemoIssue);
  std::string error;
  const std::string dom = browser_->Dom(site / "a05.html", error);
  ASSERT_FALSE(dom.empty()) << error;
  EXPECT_NE(
      dom.find(
          "Acentos da pagina 437: </span><span class=\"k14 f1\">á é í ó ú â ê ô à ç ü Ç É</span>"),
      std::string::npos)
      << dom;

  // A copy of the page with a probe that records what the browser made of
  // it: the site itself has no scripts.
  std::string probe = Read(site / "a05.html");
  probe.insert(probe.find("</body>"), R"(<script>
document.fonts.ready.then(() => {
  const red = document.querySelector(".k12");
  const body = document.querySelector(".l .f1");
  const style = getComputedStyle(red);
  const faces = [...document.fonts].filter(f => f.status === "loaded").map(f => f.family);
  const out = document.createElement("pre");
  out.id = "probe";
  out.textContent = [red.textContent, style.color, style.fontFamily,
                     getComputedStyle(body).fontFamily, faces.sort().join(" ")].join("|");
  document.body.append(out);
});
</script>
)");
  std::ofstream(site / "probe.html") << probe;
  const std::string probed = browser_->Dom(site / "probe.html", error);
  const size_t at = probed.find("<pre id=\"probe\">");
  ASSERT_NE(at, std::string::npos) << error << probed;
  const std::string found = probed.substr(at + 16, probed.find("</pre>", at) - at - 16);
  // Colour 12 of the text palette is 63, 0, 0; the article's text is in
  // face 1, loaded from vz1.ttf with the other faces the page uses.
  EXPECT_EQ(found, "vermelho claro |rgb(252, 0, 0)|vz1|vz1|vz0 vz1 vz2 vz3 vz4 vz5");
}

}  // namespace
