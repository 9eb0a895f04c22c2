// vzmake html reads the menus and articles of a pages file as far as they
// go: a table of small pages files, good and damaged.
#include "tools/vzmake/html/html_issue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A menu entry as the header stores it: 60 bytes of text, then the offset
// right-aligned in 11.
std::string Entry(const std::string& text, long offset) {
  const std::string number = offset ? std::to_string(offset) : "0";
  return text + std::string(60 - text.size(), ' ') + std::string(11 - number.size(), ' ') + number;
}

// Three main entries: "Um" (its own article), "Secao" (a section of "A"
// and "B", where "B" opens the article of "Um" again) and "Sair". The
// articles follow the header: "Um" of two lines, "A" of one.
Bytes Pages() {
  std::string header = std::string(1, '\0') + '\3';
  const long header_size = 2 + 3 * 71 + 1 + 2 + 2 * 71;
  const long um = header_size, a = um + 7;
  header += Entry("Um", um) + Entry("Secao", 0) + Entry("Sair", 0);
  header += std::string(1, '\1') + '\2' + '\2' + Entry("A", a) + Entry("B", um);
  std::string articles = std::string("l1\0l2\0\xff", 7) + std::string(
                                                              "\x03\x0c"
                                                              "a\0\xff",
                                                              6);
  const std::string all = header + articles;
  return {all.begin(), all.end()};
}

struct Read {
  std::vector<std::string> menu;      // "text>article" per main entry, sections in [ ]
  std::vector<size_t> article_lines;  // lines of each article, in order
};

std::string Describe(const vzmake::SiteEntry& e) {
  std::string s = e.text + ">" + (e.article == vzmake::NoArticle ? "-" : std::to_string(e.article));
  if (!e.opens) s += "!";
  if (!e.section.empty()) {
    s += "[";
    for (const auto& sub : e.section) s += Describe(sub) + " ";
    s.back() = ']';
  }
  return s;
}

Read ReadOf(const Bytes& pages) {
  const vzmake::SiteIssue issue = vzmake::ReadSitePages(pages);
  Read r;
  for (const auto& e : issue.main) r.menu.push_back(Describe(e));
  for (const auto& a : issue.articles) r.article_lines.push_back(a.lines.size());
  return r;
}

struct Case {
  const char* what;
  Bytes pages;
  Read expected;
};

Bytes With(Bytes pages, size_t at, uint8_t value) {
  pages[at] = value;
  return pages;
}
Bytes Cut(Bytes pages, size_t size) {
  pages.resize(size);
  return pages;
}

TEST(HtmlIssue, MenusAndArticlesAsFarAsTheyRead) {
  const Bytes good = Pages();
  const size_t second_entry = 2 + 71, sections = 2 + 3 * 71;
  const std::vector<Case> cases = {
      {"a good file; an article named twice is read once",
       good,
       {{"Um>0", "Secao>-[A>1 B>0]", "Sair>-!"}, {2, 1}}},
      {"a wrong format byte gives nothing", With(good, 0, 1), {{}, {}}},
      {"a main entry count of 0 gives nothing", With(good, 1, 0), {{}, {}}},
      {"a header cut inside the second entry keeps the first, which still opens",
       Cut(good, second_entry + 30),
       {{"Um>-"}, {}}},
      {"a section of an entry the menu lacks keeps the main entries",
       With(good, sections + 1, 7),
       {{"Um>0", "Secao>-", "Sair>-!"}, {2}}},
      {"a section of ten articles keeps the main entries",
       With(good, sections + 2, 10),
       {{"Um>0", "Secao>-", "Sair>-!"}, {2}}},
      {"an offset past the end opens nothing; the section's articles still do",
       With(good, 2 + 60 + 8, '9'),
       {{"Um>-", "Secao>-[A>0 B>1]", "Sair>-!"}, {1, 2}}},
      {"an article the file cuts keeps its whole lines",
       Cut(good, good.size() - 9),
       {{"Um>0", "Secao>-[A>- B>0]", "Sair>-!"}, {1}}},
  };
  for (const Case& c : cases) {
    const Read r = ReadOf(c.pages);
    EXPECT_EQ(r.menu, c.expected.menu) << c.what;
    EXPECT_EQ(r.article_lines, c.expected.article_lines) << c.what;
  }
}

TEST(HtmlIssue, ALineLongerThanTheReaderHoldsKeepsItsFirst254Bytes) {
  Bytes pages = Pages();
  const size_t um = pages.size() - 13;  // the first article's first line, "l1"
  pages.insert(pages.begin() + static_cast<long>(um), 300, 'x');
  const vzmake::SiteIssue issue = vzmake::ReadSitePages(pages);
  ASSERT_EQ(issue.articles.size(), 2u);
  ASSERT_EQ(issue.articles[0].lines.size(), 2u);
  EXPECT_EQ(issue.articles[0].lines[0], std::string(254, 'x') + std::string(1, '\0'));
}

}  // namespace
