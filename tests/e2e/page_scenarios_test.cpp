// The page viewer as a user pages through articles: page order forwards and
// back, the end options, colours carried across pages and a long article.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "magazine_builder.h"
#include "reader_screens.h"
#include "tests/support/reader_scenario.h"

namespace {

// The fixture's pointer (a 4 x 4 arrow with transparent corners) rests on
// the page at the centre of the screen.
constexpr int kPointerPixels = 12;

using e2e::TestArticle;
using fixtures::ReaderScenario;

constexpr int kLinesPerPage = 29;
const std::string kOpen = "wait 3000\nkey Enter\nwait 5000\n";  // main entry 1: the article
const std::string kSettle = "wait 5000\n";

// An issue whose first main entry opens `article`.
fixtures::IssueFiles ArticleIssue(const TestArticle& article) {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  issue.pages = e2e::PagesFile({{"Artigo", 0}, {"Sair"}}, {article});
  return issue;
}

// `pages` full pages whose lines name their page, then `tail` more lines.
TestArticle PagedArticle(int pages, int tail = 0) {
  TestArticle article;
  for (int p = 1; p <= pages; ++p) {
    for (const std::string& line :
         e2e::NumberedLines("Pagina " + std::to_string(p) + " linha", kLinesPerPage)) {
      article.lines.push_back(line);
    }
  }
  for (int i = 0; i < tail; ++i) article.lines.push_back("fim " + std::to_string(i));
  return article;
}

// Runs `steps` (each a few script lines) after opening the article and
// takes a shot after the opening and after each step.
std::vector<platform::Frame> Shots(ReaderScenario& scenario,
                                   const std::vector<std::string>& steps) {
  std::string script = kOpen + "shot s0.png\n";
  for (size_t i = 0; i < steps.size(); ++i) {
    script += steps[i] + kSettle + "shot s" + std::to_string(i + 1) + ".png\n";
  }
  const auto run = scenario.Run(script);
  EXPECT_EQ(run.exit_code, 124) << run.err;  // still reading when the script ran out
  std::vector<platform::Frame> shots;
  for (size_t i = 0; i <= steps.size(); ++i)
    shots.push_back(scenario.Shot("s" + std::to_string(i) + ".png"));
  return shots;
}

const std::string kNext = "key Enter\n";                // "Pag. Seguinte", entry 1
const std::string kPrevious = "key Down\nkey Enter\n";  // "Pag. Anterior", entry 2
const std::string kLeave = "key Up\nkey Enter\n";       // "Menu Anterior", the last

TEST(Paging, NextNextPreviousPreviousNextShowsPages12321Then2) {
  // The page keys and their shortcuts alike: Enter on entry 1, PgDn, capital
  // Q for the next page; entry 2, PgUp, capital I for the previous one.
  ReaderScenario scenario(ArticleIssue(PagedArticle(4)));
  const auto shots =
      Shots(scenario, {kNext, "key PgDn\n", kPrevious, "key PgUp\n", "key Q\n", "key I\n"});
  ASSERT_EQ(shots.size(), 7u);
  for (const auto& s : shots) ASSERT_TRUE(e2e::ArticleShown(s));
  const int page[] = {1, 2, 3, 2, 1, 2, 1};
  for (size_t i = 0; i < shots.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      EXPECT_EQ(e2e::SameFrame(shots[i], shots[j]), page[i] == page[j])
          << "shots " << j << " and " << i << " show pages " << page[j] << " and " << page[i];
    }
  }
}

TEST(Paging, PreviousOnTheFirstPageShowsItAgain) {
  ReaderScenario scenario(ArticleIssue(PagedArticle(3)));
  const auto shots = Shots(scenario, {kPrevious, kNext});
  EXPECT_TRUE(e2e::ArticleShown(shots[1]));
  EXPECT_TRUE(e2e::SameFrame(shots[0], shots[1]));
  EXPECT_FALSE(e2e::SameFrame(shots[1], shots[2]));
}

TEST(Paging, TwentyNineLinesFillOnePageAndTheEndOptionsFollowOnAnEmptyPage) {
  ReaderScenario scenario(ArticleIssue(PagedArticle(1)));
  // Page 1; "Pag. Seguinte" meets the end marker on an empty page, where
  // "Pag. Seguinte" and Esc only show the options again, "Exporta ASCII"
  // and "Imprimir" write the whole article and show them again, and "Pag.
  // Anterior" goes back to page 1.
  const auto shots = Shots(scenario, {kNext, kNext, "key Down\nkey Down\nkey Enter\n",
                                      "key Up\nkey Up\nkey Enter\n", "key Esc\n", kPrevious});
  const platform::Frame& empty = shots[1];
  EXPECT_TRUE(e2e::ArticleShown(empty));
  EXPECT_EQ(e2e::CountColour(empty, 5, 5, 481, 475, e2e::kPageFace), 476 * 470 - kPointerPixels);
  for (int i = 2; i <= 5; ++i) EXPECT_TRUE(e2e::SameFrame(shots[i], empty)) << i;
  EXPECT_TRUE(e2e::SameFrame(shots[6], shots[0]));
  const auto lines = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return std::count(text.begin(), text.end(), '\n');
  };
  EXPECT_EQ(lines(scenario.Dir() / "velozine.exp"), kLinesPerPage);
  EXPECT_EQ(lines(scenario.Dir() / "lpt1.txt"), kLinesPerPage);
}

TEST(Paging, OnePageArticleEndOptionsAcceptOnlyPreviousAndLeave) {
  for (const std::string& leave : {kPrevious, kLeave}) {
    ReaderScenario scenario(ArticleIssue({e2e::NumberedLines("Linha", 10)}));
    const auto shots = Shots(scenario, {kNext, "key Esc\n", leave});
    EXPECT_TRUE(e2e::ArticleShown(shots[0]));
    EXPECT_TRUE(e2e::SameFrame(shots[1], shots[0]));
    EXPECT_TRUE(e2e::SameFrame(shots[2], shots[0]));
    EXPECT_TRUE(e2e::MainMenuShown(shots[3]));
  }
}

TEST(Paging, ColourCarriesAcrossPagesAndGoingBackRestoresThePageStart) {
  // Page 2 starts in the opening colour (white) and turns red on its second
  // line; page 3 is red from its first line; page 2 seen again starts white.
  TestArticle article = PagedArticle(3);
  article.lines[kLinesPerPage + 1] =
      "\x03\x0c"
      "agora em vermelho";
  ReaderScenario scenario(ArticleIssue(article));
  const auto shots = Shots(scenario, {kNext, kNext, kPrevious});
  const auto first_line = [](const platform::Frame& f, uint32_t rgb) {
    return e2e::CountColour(f, 7, 7, 480, 23, rgb);
  };
  EXPECT_GT(first_line(shots[1], e2e::kTextWhite), 0);
  EXPECT_EQ(first_line(shots[1], e2e::kTextRed), 0);
  EXPECT_GT(first_line(shots[2], e2e::kTextRed), 0);
  EXPECT_EQ(first_line(shots[2], e2e::kTextWhite), 0);
  EXPECT_TRUE(e2e::SameFrame(shots[3], shots[1]));
}

TEST(Paging, SixtyPagesPageBackToTheFirst) {
  ReaderScenario scenario(ArticleIssue(PagedArticle(60)));
  // A page turn fades the text out and in (14 retraces) and reopens the
  // options menu: a key a second never fills the keyboard buffer. Sixty
  // turns reach the empty page after the last; sixty back, the first.
  std::string forward, back;
  for (int i = 0; i < 60; ++i) forward += "key PgDn\nwait 1000\n";
  for (int i = 0; i < 60; ++i) back += "key PgUp\nwait 1000\n";
  const auto shots = Shots(scenario, {forward, back, "key PgDn\n"});
  EXPECT_EQ(e2e::CountColour(shots[1], 5, 5, 481, 475, e2e::kPageFace), 476 * 470 - kPointerPixels);
  EXPECT_TRUE(e2e::SameFrame(shots[2], shots[0]));
  EXPECT_FALSE(e2e::SameFrame(shots[3], shots[0]));
}

TEST(Paging, ArticleWithoutItsEndMarkerEndsThroughTheIoCheck) {
  TestArticle article{e2e::NumberedLines("Linha", 5), false};
  ReaderScenario scenario(ArticleIssue(article));
  const auto run = scenario.Run(kOpen);
  EXPECT_EQ(run.exit_code, 100) << run.out << run.err;
}

}  // namespace
