// The main and section menus as a user drives them from the keyboard: sizes,
// the selection keys, Esc, the section's return entry and the last main
// entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "magazine_builder.h"
#include "reader_screens.h"
#include "tests/support/reader_scenario.h"

namespace {

using e2e::TestArticle;
using e2e::TestEntry;
using fixtures::ReaderScenario;

const std::string kStart = "wait 3000\n";

// Main menu: 1 an article, 2 a section of one article, 3 the end.
fixtures::IssueFiles ThreeEntryIssue() {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  const std::vector<TestArticle> articles{{e2e::NumberedLines("Linha", 10)},
                                          {e2e::NumberedLines("Secao", 10)}};
  issue.pages =
      e2e::PagesFile({{"Artigo", 0}, {"Secao", -1, "", {{"Unico artigo", 1}}}, {"Sair"}}, articles);
  return issue;
}

std::string Keys(const std::string& keys) {
  std::string script;
  size_t start = 0;
  while (start < keys.size()) {
    const size_t end = keys.find(' ', start);
    script += "key " + keys.substr(start, end - start) + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return script;
}

enum class Seen { Article, Section, MainMenu, Ended };

const char* Name(Seen s) {
  switch (s) {
    case Seen::Article:
      return "article";
    case Seen::Section:
      return "section menu";
    case Seen::MainMenu:
      return "main menu";
    case Seen::Ended:
      return "end of the reader";
  }
  return "?";
}

// Keys go into the keyboard buffer as the script comes to them; a wait lets
// the reader act on them (fades included) before a shot.
const std::string kSettle = "wait 5000\n";

// Runs the keys on a fresh three-entry issue and says what the screen shows
// afterwards (or that the reader ended before the shot).
Seen After(const std::string& keys) {
  ReaderScenario scenario(ThreeEntryIssue());
  const auto run = scenario.Run(kStart + Keys(keys) + kSettle + "shot after.png\n");
  if (!std::filesystem::exists(scenario.Dir() / "after.png")) {
    EXPECT_EQ(run.exit_code, 0) << keys << run.err;
    return Seen::Ended;
  }
  EXPECT_EQ(run.exit_code, 124) << keys;  // still waiting for a key when the script ran out
  const platform::Frame shot = scenario.Shot("after.png");
  if (e2e::ArticleShown(shot)) return Seen::Article;
  if (e2e::SectionMenuShown(shot)) return Seen::Section;
  if (e2e::MainMenuShown(shot)) return Seen::MainMenu;
  ADD_FAILURE() << keys << ": an unknown screen";
  return Seen::Ended;
}

TEST(MenuKeys, SelectionKeysAndWhatEnterThenOpens) {
  struct Case {
    const char* keys;
    Seen seen;
  } cases[] = {
      {"Enter", Seen::Article},
      {"Down Enter", Seen::Section},
      {"Down Down Down Enter", Seen::Article},  // after the last comes entry 1
      {"Up Enter", Seen::Ended},                // before entry 1 comes the last
      {"P Enter", Seen::Section},               // capital P is Down
      {"P P H Enter", Seen::Section},           // capital H is Up
      {"Up Down Enter", Seen::Article},
      {"p Enter", Seen::Article},  // lower case does nothing
      {"h Enter", Seen::Article},
      {"Left Right K M Enter", Seen::Article},  // only redraw the selection
      {"PgDn Enter", Seen::Article},            // page shortcuts are off in the menus
      {"Q Enter", Seen::Article},
      {"Down PgUp Enter", Seen::Section},
      {"Down I Enter", Seen::Section},
      {"> Enter", Seen::Article},  // music is off: the song keys only redraw
      {"< + - Enter", Seen::Article},
      {"Esc", Seen::Ended},
      {"Down Enter Esc", Seen::Section},          // Esc in a section shows it again
      {"Down Enter Down Enter", Seen::MainMenu},  // the return entry
      {"Down Enter Enter", Seen::Article},
      // An article's last page, "Menu Anterior": back in the section menu.
      {"Down Enter Enter Down Enter", Seen::Section},
  };
  for (const Case& c : cases) {
    const Seen seen = After(c.keys);
    EXPECT_EQ(seen, c.seen) << c.keys << ": " << Name(seen) << " instead of " << Name(c.seen);
  }
}

TEST(MenuSize, FiveEntriesOfThirtyCharactersMake260By135) {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  issue.pages =
      e2e::PagesFile({{"Um"}, {std::string(30, 'L')}, {"Tres"}, {"Quatro"}, {"Cinco"}}, {});
  ReaderScenario scenario(issue);
  scenario.Run(kStart + "shot menu.png\n");
  const platform::Frame menu = scenario.Shot("menu.png");
  // The dark edge is two pixels wide at the right (x 258, 259) and the
  // bottom (y 133, 134); the screen beyond is black.
  for (const int x : {258, 259}) EXPECT_EQ(fixtures::PixelAt(menu, x, 60), e2e::kMainDarkEdge) << x;
  for (const int y : {133, 134}) EXPECT_EQ(fixtures::PixelAt(menu, 60, y), e2e::kMainDarkEdge) << y;
  EXPECT_EQ(fixtures::PixelAt(menu, 260, 60), 0u);
  EXPECT_EQ(fixtures::PixelAt(menu, 60, 135), 0u);
}

TEST(MenuSize, SectionOfThreeArticlesShowsFourEntries) {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  issue.pages =
      e2e::PagesFile({{"Secao", -1, "", {{"A", 0}, {"B", 0}, {"C", 0}}}, {"Sair"}}, {{{"texto"}}});
  ReaderScenario scenario(issue);
  // The fourth entry is "Retornar ao Menu Anterior": Up from entry 1 picks it.
  const auto run =
      scenario.Run(kStart + "key Enter\n" + kSettle + "shot section.png\nkey Up\nkey Enter\n" +
                   kSettle + "shot main.png\nkey Esc\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const platform::Frame section = scenario.Shot("section.png");
  // 21 x 4 + 30 = 114 rows; 8 x 25 + 20 = 220 columns.
  EXPECT_EQ(fixtures::PixelAt(section, 3, 113), e2e::kSectionDarkEdge);
  EXPECT_EQ(fixtures::PixelAt(section, 219, 60), e2e::kSectionDarkEdge);
  EXPECT_NE(fixtures::PixelAt(section, 3, 114), e2e::kSectionDarkEdge);
  EXPECT_TRUE(e2e::MainMenuShown(scenario.Shot("main.png")));
}

TEST(MainMenuEntries, LastEntryEndsTheReaderWhateverItHolds) {
  // The last entry has an article and a section of its own.
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  issue.pages =
      e2e::PagesFile({{"Artigo", 0}, {"Fim", 0, "", {{"Nunca aberto", 0}}}}, {{{"texto"}}});
  ReaderScenario scenario(issue);
  const auto run = scenario.Run(kStart + "key Down\nkey Enter\n" + kSettle + "shot never.png\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(scenario.Dir() / "never.png"));
}

TEST(MainMenuEntries, EntryWithoutAUsableOffsetOpensNothing) {
  for (const char* field : {"           ", "12         ", "0000000000 "}) {
    fixtures::IssueFiles issue = fixtures::SmallIssue();
    issue.pages = e2e::PagesFile({{"Vazio", 0, field}, {"Sair"}}, {{{"texto"}}});
    ReaderScenario scenario(issue);
    const auto run = scenario.Run(kStart + "key Enter\n" + kSettle + "shot menu.png\n");
    EXPECT_EQ(run.exit_code, 124) << field;
    EXPECT_TRUE(e2e::MainMenuShown(scenario.Shot("menu.png"))) << '"' << field << '"';
  }
}

}  // namespace
