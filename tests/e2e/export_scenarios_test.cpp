// Export to velozine.exp and printing to the spool, as a user runs them from
// the options menu: whole articles, margins, codes dropped, appends, and the
// failures that must leave an existing export file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "magazine_builder.h"
#include "reader_screens.h"
#include "tests/support/reader_scenario.h"

namespace {

namespace fs = std::filesystem;
using e2e::TestArticle;
using fixtures::ReaderScenario;

constexpr int kLinesPerPage = 29;
const std::string kOpen = "wait 3000\nkey Enter\nwait 5000\n";
const std::string kSettle = "wait 5000\n";
const std::string kExport = "key Down\nkey Down\nkey Enter\n" + kSettle;
const std::string kPrint = "key Up\nkey Up\nkey Enter\n" + kSettle;
const std::string kNext = "key PgDn\n" + kSettle;

fixtures::IssueFiles ArticleIssue(const TestArticle& article) {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  issue.pages = e2e::PagesFile({{"Artigo", 0}, {"Sair"}}, {article});
  return issue;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// This article fills one page and has a second: a line with codes, an empty
// line, a code as its last byte, then plain lines.
TestArticle SmallArticle() {
  // clang-format off
  TestArticle article{{"\x03\x0c" "Titulo \x06\x04" "em negrito", "", "fim\x03"}};
  // clang-format on
  for (const std::string& line : e2e::NumberedLines("linha", kLinesPerPage)) {
    article.lines.push_back(line);
  }
  return article;
}

std::string Exported(const std::string& margin) {
  std::string text = margin + "Titulo em negrito\r\n" + margin + "\r\n" + margin + "fim\r\n";
  for (const std::string& line : e2e::NumberedLines("linha", kLinesPerPage)) {
    text += margin + line + "\r\n";
  }
  return text;
}
const TestArticle kSmallArticle = SmallArticle();
const std::string kSmallExport = Exported("     ");

TEST(Export, WholeArticleWithMarginAndWithoutCodesAppendedEachTime) {
  ReaderScenario scenario(ArticleIssue(kSmallArticle));
  scenario.Write("velozine.exp", {'o', 'l', 'd', '\r', '\n'});
  const auto run = scenario.Run(kOpen + kExport + kExport + "shot after.png\n");
  EXPECT_EQ(run.exit_code, 124) << run.err;
  EXPECT_EQ(ReadText(scenario.Dir() / "velozine.exp"), "old\r\n" + kSmallExport + kSmallExport);
  // The options menu is back over the article.
  EXPECT_TRUE(e2e::ArticleShown(scenario.Shot("after.png")));
}

// On an article's last page (all of a one-page article) export and printing
// do what they do on any other page, and the options menu comes back.
TEST(Export, AOnePageArticleIsExportedAndPrintedFromItsOnlyPage) {
  const TestArticle article{
      {"\x03\x0c"
       "Curto",
       "so uma pagina"}};
  ReaderScenario scenario(ArticleIssue(article));
  const auto run = scenario.Run(kOpen + kExport + kPrint + "shot after.png\n" +
                                    "key Up\nkey Enter\n" + kSettle + "shot left.png\n",
                                {{"VZ_PRINTER", "spool.txt"}});
  EXPECT_EQ(run.exit_code, 124) << run.err;
  EXPECT_EQ(ReadText(scenario.Dir() / "velozine.exp"), "     Curto\r\n     so uma pagina\r\n");
  EXPECT_EQ(ReadText(scenario.Dir() / "spool.txt"),
            "          Curto\r\n          so uma pagina\r\n");
  EXPECT_TRUE(e2e::ArticleShown(scenario.Shot("after.png")));
  // "Menu Anterior" still leaves the article.
  EXPECT_TRUE(e2e::MainMenuShown(scenario.Shot("left.png")));
}

TEST(Export, MissingFileIsCreated) {
  ReaderScenario scenario(ArticleIssue(kSmallArticle));
  scenario.Run(kOpen + kExport);
  EXPECT_EQ(ReadText(scenario.Dir() / "velozine.exp"), kSmallExport);
}

TEST(Export, FromPageThreeWritesFromPageOneAndTheViewGoesOnWithPageFour) {
  TestArticle article;
  for (int p = 1; p <= 5; ++p) {
    for (int i = 1; i <= kLinesPerPage; ++i) {
      article.lines.push_back("p" + std::to_string(p) + " l" + std::to_string(i));
    }
  }
  std::string expected;
  for (const std::string& line : article.lines) expected += "     " + line + "\r\n";

  ReaderScenario exported(ArticleIssue(article));
  exported.Run(kOpen + kNext + kNext + kExport + kNext + "shot page4.png\n");
  EXPECT_EQ(ReadText(exported.Dir() / "velozine.exp"), expected);

  ReaderScenario direct(ArticleIssue(article));
  direct.Run(kOpen + kNext + kNext + kNext + "shot page4.png\n");
  EXPECT_TRUE(e2e::SameFrame(exported.Shot("page4.png"), direct.Shot("page4.png")));
}

TEST(Export, OverlongLineKeepsItsFirst254BytesAndTheNextLineIsWhole) {
  TestArticle article{{std::string(300, 'x')}};
  for (const std::string& line : e2e::NumberedLines("depois", kLinesPerPage)) {
    article.lines.push_back(line);
  }
  std::string expected = "     " + std::string(254, 'x') + "\r\n";
  for (const std::string& line : e2e::NumberedLines("depois", kLinesPerPage)) {
    expected += "     " + line + "\r\n";
  }
  ReaderScenario scenario(ArticleIssue(article));
  scenario.Run(kOpen + kExport);
  EXPECT_EQ(ReadText(scenario.Dir() / "velozine.exp"), expected);
}

TEST(Print, WholeArticleGoesToTheSpoolWithTheTenBlankMargin) {
  ReaderScenario scenario(ArticleIssue(kSmallArticle));
  const auto run = scenario.Run(kOpen + kPrint + kPrint, {{"VZ_PRINTER", "spool.txt"}});
  EXPECT_EQ(run.exit_code, 124) << run.err;
  const std::string once = Exported("          ");
  EXPECT_EQ(ReadText(scenario.Dir() / "spool.txt"), once + once);
  EXPECT_FALSE(fs::exists(scenario.Dir() / "velozine.exp"));
}

TEST(Print, NothingPrintedLeavesNoSpool) {
  ReaderScenario scenario(ArticleIssue(kSmallArticle));
  scenario.Run(kOpen + kExport, {{"VZ_PRINTER", "spool.txt"}});
  EXPECT_FALSE(fs::exists(scenario.Dir() / "spool.txt"));
}

TEST(ExportFailure, UnopenableFileIsShownAndTheArticleClosesWithNothingLost) {
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& dir);
    bool exists_after;
  } cases[] = {
      // Opening for append is refused (not "file not found"): nothing is
      // created in its place.
      {"a directory named velozine.exp",
       [](const fs::path& dir) { fs::create_directory(dir / "velozine.exp"); }, true},
      // The append finds no file and the create fails too.
      {"a link into a missing directory",
       [](const fs::path& dir) {
         fs::create_symlink(dir / "missing" / "velozine.exp", dir / "velozine.exp");
       },
       false},
  };
  for (const Case& c : cases) {
    ReaderScenario scenario(ArticleIssue(kSmallArticle));
    c.prepare(scenario.Dir());
    const auto run = scenario.Run(kOpen + kExport + "shot failure.png\nkey Enter\n" + kSettle +
                                  "shot menu.png\n");
    EXPECT_EQ(run.exit_code, 124) << c.what << run.err;
    // The article closed with its fade: the message window stands over the
    // background picture, and Enter takes it away to the menu.
    const platform::Frame failure = scenario.Shot("failure.png");
    EXPECT_FALSE(e2e::ArticleShown(failure)) << c.what;
    EXPECT_EQ(fixtures::PixelAt(failure, 123, 230), e2e::Rgb6(40, 10, 10)) << c.what;
    EXPECT_TRUE(e2e::MainMenuShown(scenario.Shot("menu.png"))) << c.what;
    EXPECT_EQ(fs::is_directory(scenario.Dir() / "velozine.exp"), c.exists_after) << c.what;
    EXPECT_FALSE(fs::exists(scenario.Dir() / "missing")) << c.what;
  }
}

}  // namespace
