// vzmake html: the site of an issue built from sources, what it refuses,
// and damaged issues.
#include "tools/vzmake/html/html_site.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/vzmake/example_issue.h"
#include "tools/vzmake/build/issue_build.h"

namespace {

namespace fs = std::filesystem;
using vzmake_tests::WriteText;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example issue with a third main entry whose article holds markup
// characters and 30 lines (two pages).
fs::path BuildIssue(const fs::path& root) {
  const fs::path src = root / "src", issue = root / "issue";
  vzmake_tests::WriteExampleSources(src);
  std::string structure = Read(src / "structure.txt");
  structure.insert(structure.find("main Sair"), "main <Tags> = tags.txt\n");
  WriteText(src / "structure.txt", structure);
  std::string article = "<script>alert(\"x\")</script> & {c 12}red 'q'\n";
  for (int i = 2; i <= 30; ++i) article += "line " + std::to_string(i) + "\n";
  WriteText(src / "articles/tags.txt", article);
  const vzmake::Findings built = vzmake::BuildIssue(src, issue);
  EXPECT_FALSE(built.HasErrors());
  return issue;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(VzmakeHtml, ArticleTextNeverBecomesMarkup) {
  fixtures::TempDir dir;
  const fs::path issue = BuildIssue(dir.path());
  const vzmake::SiteResult result = vzmake::WriteSite(issue, dir.path() / "site", false);
  ASSERT_TRUE(result.written);
  EXPECT_FALSE(result.findings.HasErrors());

  // Articles in menu order: the two of the section, then the new one.
  const std::string page = Read(dir.path() / "site/a04.html");
  EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; "),
            std::string::npos);
  EXPECT_NE(page.find("<span class=\"k12 f1\">red &#39;q&#39;</span>"), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;Tags&gt;</title>"), std::string::npos);
  // One script, the page keys' of each article, and none of the text's.
  for (const auto& entry : fs::directory_iterator(dir.path() / "site")) {
    if (entry.path().extension() == ".html") {
      const bool article = entry.path().filename().string()[0] == 'a';
      EXPECT_EQ(Count(Read(entry.path()), "<script"), article ? 1u : 0u) << entry.path();
    }
  }
  // 30 lines: a full page of 29 and one more.
  EXPECT_EQ(Count(page, "<section class=\"page\""), 2u);
  EXPECT_NE(
      page.find(
          "id=\"p2\"><div class=\"text\">\n<div class=\"l\" id=\"l30\"><span class=\"k12 f1\">"
          "line 30</span></div>\n</div></section>"),
      std::string::npos);
}

TEST(VzmakeHtml, MenusLinkEveryArticleAndArticlesLinkTheirNeighbours) {
  fixtures::TempDir dir;
  const fs::path issue = BuildIssue(dir.path());
  ASSERT_TRUE(vzmake::WriteSite(issue, dir.path() / "site", false).written);
  const fs::path site = dir.path() / "site";

  const std::string index = Read(site / "index.html");
  EXPECT_NE(index.find("<a href=\"a01.html\" autofocus>Boas-vindas</a>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"s02.html\">Dois artigos</a>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"a04.html\">&lt;Tags&gt;</a>"), std::string::npos);
  EXPECT_NE(index.find("<li><span>Sair</span></li>"), std::string::npos) << "the end entry";
  EXPECT_NE(index.find("src=\"background.png\""), std::string::npos);

  const std::string section = Read(site / "s02.html");
  EXPECT_NE(section.find("<a href=\"a02.html\" autofocus>Cores e fontes</a>"), std::string::npos);
  EXPECT_NE(section.find("<a href=\"a03.html\">Molduras</a>"), std::string::npos);
  EXPECT_NE(section.find("<a href=\"index.html\">Retornar ao Menu Anterior</a>"),
            std::string::npos);

  const std::string first = Read(site / "a01.html"), middle = Read(site / "a02.html"),
                    last = Read(site / "a04.html");
  EXPECT_EQ(first.find("rel=\"prev\""), std::string::npos);
  EXPECT_NE(first.find("<link rel=\"next\" href=\"a02.html\">"), std::string::npos);
  EXPECT_NE(middle.find("<a href=\"a01.html\" rel=\"prev\" accesskey=\"p\">"), std::string::npos);
  EXPECT_NE(middle.find("<a href=\"a03.html\" rel=\"next\" accesskey=\"n\">"), std::string::npos);
  EXPECT_EQ(last.find("rel=\"next\""), std::string::npos);
  for (const char* file : {"vzine.css", "vz0.ttf", "vz5.ttf", "background.png"}) {
    EXPECT_TRUE(fs::is_regular_file(site / file)) << file;
  }
  EXPECT_FALSE(fs::exists(site / "a05.html"));
}

TEST(VzmakeHtml, AnExistingOutDirIsReplacedOnlyWithForce) {
  fixtures::TempDir dir;
  const fs::path issue = BuildIssue(dir.path());
  const fs::path site = dir.path() / "site";
  fs::create_directory(site);
  WriteText(site / "keep.txt", "mine");

  const vzmake::SiteResult refused = vzmake::WriteSite(issue, site, false);
  EXPECT_FALSE(refused.written);
  EXPECT_TRUE(refused.refused);
  ASSERT_EQ(refused.findings.All().size(), 1u);
  EXPECT_EQ(refused.findings.All()[0].reason, "exists; give --force to replace it");
  EXPECT_EQ(Read(site / "keep.txt"), "mine");
  EXPECT_FALSE(fs::exists(site / "index.html"));

  // Never over the issue it reads, nor a directory that holds it.
  for (const fs::path& holder : {issue, dir.path()}) {
    const vzmake::SiteResult over = vzmake::WriteSite(issue, holder, true);
    EXPECT_TRUE(over.refused);
    ASSERT_EQ(over.findings.All().size(), 1u);
    EXPECT_EQ(over.findings.All()[0].reason, "holds the issue itself");
  }
  EXPECT_TRUE(fs::exists(issue / "VZINE.CMP"));

  ASSERT_TRUE(vzmake::WriteSite(issue, site, true).written);
  EXPECT_FALSE(fs::exists(site / "keep.txt"));
  EXPECT_TRUE(fs::exists(site / "index.html"));
  // Nothing staged is left beside it.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 3u);  // src, issue, site
}

TEST(VzmakeHtml, CommandLineRefusesWritesAndReportsDamage) {
  fixtures::TempDir dir;
  const fs::path issue = BuildIssue(dir.path());
  const auto vzmake = [&](const std::string& args) {
    return fixtures::RunShell(dir.path(), fixtures::ProgramPath("vzmake") + " " + args);
  };
  fixtures::RunResult run = vzmake("html issue site");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("site written, ", 0), 0u) << run.out;
  run = vzmake("html issue site");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("site: error: exists; give --force to replace it"), std::string::npos)
      << run.err;
  EXPECT_EQ(vzmake("html --force issue site").exit_code, 0);
  EXPECT_EQ(vzmake("html issue").exit_code, 2);
  EXPECT_NE(vzmake("--help").out.find("vzmake html [--force] [--lang pt|en] DIR OUT_DIR"),
            std::string::npos);

  // The pages cut in the middle of the last article: the check's finding,
  // and the site written as far as the file reads.
  std::vector<uint8_t> pages = fixtures::ReadBytes(issue / "VZINE.CMP");
  pages.resize(pages.size() - 40);
  fixtures::WriteBytes(issue / "VZINE.CMP", pages);
  run = vzmake("html issue damaged");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("the file ends inside the line"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("damaged written as far as issue reads"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir.path() / "damaged/a04.html"));
}

// The site's own navigation words come in the language asked for; the
// reader's texts in the menus stay as the reader shows them.
TEST(VzmakeHtml, NavigationWordsComeInTheLanguageAskedFor) {
  fixtures::TempDir dir;
  BuildIssue(dir.path());
  struct Case {
    const char* options;
    const char* lang;
    std::vector<const char*> words;
  };
  const Case cases[] = {
      {"", "pt", {">&lt; Anterior</a>", ">Menu</a>", ">Seguinte &gt;</a>"}},
      {"--lang pt", "pt", {">&lt; Anterior</a>", ">Seguinte &gt;</a>"}},
      {"--lang en", "en", {">&lt; Previous</a>", ">Menu</a>", ">Next &gt;</a>"}},
      {"--lang=en --force", "en", {">Next &gt;</a>"}},
  };
  for (const Case& c : cases) {
    const auto run = fixtures::RunShell(
        dir.path(), fixtures::ProgramPath("vzmake") + " html --force issue site " + c.options);
    ASSERT_EQ(run.exit_code, 0) << c.options << "\n" << run.err;
    const std::string page = Read(dir.path() / "site/a02.html");
    EXPECT_NE(page.find(std::string("<html lang=\"") + c.lang + "\">"), std::string::npos)
        << c.options;
    for (const char* word : c.words) {
      EXPECT_NE(page.find(word), std::string::npos) << c.options << ": " << word;
    }
    EXPECT_EQ(page.find(std::string(c.lang) == "en" ? "Seguinte" : "Next &gt;"), std::string::npos)
        << c.options;
    EXPECT_NE(Read(dir.path() / "site/s02.html").find("Retornar ao Menu Anterior"),
              std::string::npos);
  }
  const auto refused =
      fixtures::RunShell(dir.path(), fixtures::ProgramPath("vzmake") + " html --lang fr issue x");
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("--lang fr: the languages are pt and en"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(dir.path() / "x"));
}

}  // namespace
