// vzmake site: the words the search folds, its index, and the site of many
// issues (shelf, folders, what it refuses). The pages in a browser are
// tested by tests/web/site_test.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/dos/cp437.h"
#include "platform/host/png_file.h"
#include "tests/support/program_run.h"
#include "tests/support/zip_writer.h"
#include "tests/vzmake/example_issue.h"
#include "tools/vzmake/build/issue_build.h"
#include "tools/vzmake/site/site_build.h"
#include "tools/vzmake/site/site_search.h"
#include "tools/vzmake/site/site_words.h"

namespace {

namespace fs = std::filesystem;
using vzmake_tests::WriteText;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// UTF-8 to code page 437 (every character of the tests has a byte).
std::string Cp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<uint8_t>(utf8[i]);
    char32_t code = c;
    size_t n = 1;
    if (c >= 0xF0)
      code = c & 7, n = 4;
    else if (c >= 0xE0)
      code = c & 15, n = 3;
    else if (c >= 0xC0)
      code = c & 31, n = 2;
    for (size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<uint8_t>(utf8[i + k]) & 63);
    uint8_t byte = '?';
    EXPECT_TRUE(platform::UnicodeToCp437(code, byte)) << utf8;
    out.push_back(static_cast<char>(byte));
    i += n;
  }
  return out;
}

std::vector<std::string> Folded(std::string_view utf8) {
  std::vector<std::string> out;
  for (const auto& word : vzmake::site::Words(Cp437(utf8))) out.push_back(word.folded);
  return out;
}

TEST(SiteWords, CaseAndAccentsFoldAndSymbolsSplit) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    V words;
  } cases[] = {
      {"Café, CAFÉ e cafe!", {"cafe", "cafe", "e", "cafe"}},
      {"PINGÜIM pingüim Ñandú", {"pinguim", "pinguim", "nandu"}},
      {"Æsir ÆSIR æsir", {"æsir", "æsir", "æsir"}},
      {"ΣΦ σφ", {"σφ", "σφ"}},
      {"½ ² ±±± ░▒▓ -- ...", {}},
      {"a1b2 x-y 10:30", {"a1b2", "x", "y", "10", "30"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Folded(c.text), c.words) << c.text;
}

// The page folds typed text with the same table: every word byte of the
// code page is in it as the character it shows, once.
TEST(SiteWords, FoldTableNamesEveryWordByteOnce) {
  const auto table = vzmake::site::FoldTable();
  size_t word_bytes = 0;
  for (int b = 0; b < 256; ++b) word_bytes += vzmake::site::IsWordByte(static_cast<uint8_t>(b));
  EXPECT_EQ(table.size(), word_bytes);
  // Digits, the Latin letters, and 51 letters above 7Fh.
  EXPECT_EQ(word_bytes, 10u + 52u + 51u);
  std::map<std::string, std::string> fold;
  for (const auto& [character, folded] : table) {
    EXPECT_TRUE(fold.emplace(character, folded).second) << character;
  }
  // A folded letter that the code page has folds to itself.
  for (const auto& [character, folded] : table) {
    if (fold.count(folded)) {
      EXPECT_EQ(fold[folded], folded) << character;
    }
  }
}

TEST(SiteWords, PlainLineDropsCodesAndTrailingBlanks) {
  // Colour 3, frame 4 with their bytes, no-justify 5, face 6.
  const std::string line = std::string("\x03\x0e") + "Ol\xa0 \x04\x0c" + "mundo\x04\x0c" +
                           "\x05 fim\x06\x02   " + std::string(1, '\0');
  EXPECT_EQ(vzmake::site::PlainLine(line), "Ol\xa0 mundo fim");
}

TEST(SiteSearch, PostingsCountEachArticleOnceAndShardsSplitByTerm) {
  std::vector<vzmake::site::SearchDoc> docs;
  docs.push_back(vzmake::site::MakeSearchDoc(
      {std::string("Um dois um\0", 11), std::string("tr\x88s UM\0", 8)}));
  docs.push_back(vzmake::site::MakeSearchDoc({std::string("dois\0", 5)}));
  docs[1].issue = 1;
  docs[1].title = "T<i>";
  EXPECT_EQ(docs[0].line_words, (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(docs[0].lines[1], "três UM");
  const auto files = vzmake::site::SearchFiles({{"A", "a"}, {"B", "b"}}, docs);
  ASSERT_TRUE(files.count("search/i/000.json"));
  const std::string& shard = files.at("search/i/000.json");
  // Doc delta, count, first place: "um" three times from 0 in article 0,
  // "dois" at 1 of article 0 and 0 of article 1.
  EXPECT_NE(shard.find("\"um\":[0,3,0]"), std::string::npos) << shard;
  EXPECT_NE(shard.find("\"dois\":[0,1,1,1,1,0]"), std::string::npos) << shard;
  EXPECT_NE(shard.find("\"tres\":[0,1,3]"), std::string::npos) << shard;
  EXPECT_NE(files.at("search/d/0.json").find("[1,\"\",\"T\\u003ci\\u003e\",\"\",\"\",1]"),
            std::string::npos);
  EXPECT_NE(files.at("search/t/0.json").find("\"w\":[0,3]"), std::string::npos);
  EXPECT_EQ(vzmake::site::TermHash(""), 2166136261u);
  EXPECT_EQ(vzmake::site::TermHash("a"), 0xe40c292cu);

  // Many terms: more than one shard, each term in the one its hash names.
  std::vector<std::string> lines;
  for (int i = 0; i < 30000; ++i) lines.push_back("w" + std::to_string(i) + std::string(1, '\0'));
  const auto big = vzmake::site::SearchFiles({{"A", "a"}}, {vzmake::site::MakeSearchDoc(lines)});
  size_t shards = 0;
  for (const auto& [name, text] : big) shards += name.rfind("search/i/", 0) == 0;
  EXPECT_GT(shards, 1u);
  EXPECT_NE(big.at("search/meta.json").find("\"shards\":" + std::to_string(shards)),
            std::string::npos);
  char name[32];
  std::snprintf(name, sizeof name, "search/i/%03zx.json",
                static_cast<size_t>(vzmake::site::TermHash("w12345") % shards));
  EXPECT_NE(big.at(name).find("\"w12345\":[0,1,12345]"), std::string::npos);
}

TEST(SiteNames, FolderNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ed 12", "ed-12"},         {"ed12", "ed12"},          {"***", "issue"},
      {"reader", "issue-reader"}, {"Edição  3!", "edi-o-3"}, {"search", "issue-search"}};
  for (const auto& [name, folder] : cases) EXPECT_EQ(vzmake::site::FolderName(name), folder);
}

class SiteBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path src = dir_.path() / "src";
    vzmake_tests::WriteExampleSources(src);
    ASSERT_FALSE(vzmake::BuildIssue(src, dir_.path() / "a/ed").HasErrors());
    ASSERT_FALSE(vzmake::BuildIssue(src, dir_.path() / "b/ed").HasErrors());
    WriteText(dir_.path() / "b/ed/issue.txt", "Edição de março\r\n1994-03\n");
    reader_ = dir_.path() / "reader";
    for (const char* name : vzmake::site::ReaderFiles) WriteText(reader_ / name, name);
  }

  vzmake::site::SiteOptions Options(const std::string& out) const {
    vzmake::site::SiteOptions options;
    options.issues = {dir_.path() / "a/ed", dir_.path() / "b/ed/"};
    options.out = dir_.path() / out;
    options.reader = reader_;
    return options;
  }

  fixtures::TempDir dir_;
  fs::path reader_;
};

TEST_F(SiteBuild, ShelfFoldersReaderAndSearchAreWritten) {
  const auto report = vzmake::site::WriteShelfSite(Options("site"));
  ASSERT_TRUE(report.written) << vzmake::FormatFindings(report.findings);
  EXPECT_EQ(report.issues, 2u);
  EXPECT_EQ(report.articles, 6u);
  const fs::path site = dir_.path() / "site";
  // Two issues named "ed": two folders.
  for (const char* file : {"ed/issue/VZINE.CMP", "ed/issue/files.txt", "ed/html/a01.html",
                           "ed/cover.png", "ed-2/issue/vzine.ini", "ed-2/html/index.html",
                           "reader/vzine.wasm", "search.html", "search.js", "search/meta.json"}) {
    EXPECT_TRUE(fs::is_regular_file(site / file)) << file;
  }
  EXPECT_FALSE(fs::exists(site / "ed-2/issue/issue.txt"));
  EXPECT_EQ(Read(site / "ed/issue/files.txt"),
            "Mouse.pcx\nVZINE.CMP\nVZINE.CRC\nvbzine.inf\nvzine.ini\n");
  EXPECT_EQ(Read(site / "reader/page.js"), "page.js");
  const std::string shelf = Read(site / "index.html");
  EXPECT_NE(shelf.find("<h2>ed</h2>"), std::string::npos);
  EXPECT_NE(shelf.find("<h2>Edição de março</h2>\n<p class=\"date\">1994-03</p>"),
            std::string::npos);
  EXPECT_NE(shelf.find("href=\"reader/index.html?issue=../ed-2/issue/\""), std::string::npos);
  EXPECT_NE(shelf.find("href=\"ed-2/html/index.html\""), std::string::npos);
  EXPECT_NE(shelf.find("<li>Dois artigos</li>"), std::string::npos);
  EXPECT_EQ(shelf.find("<li>Sair</li>"), std::string::npos);  // it opens nothing
  // The 200 x 150 background through its palette, halved to 100 x 75.
  EXPECT_NE(shelf.find("src=\"ed/cover.png\" width=\"100\" height=\"75\""), std::string::npos);
  platform::Frame thumb;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile((site / "ed/cover.png").string(), thumb, error)) << error;
  EXPECT_EQ(thumb.width, 100);
  EXPECT_EQ(thumb.height, 75);
  // The articles, each with the menu path the reader takes to it.
  const std::string docs = Read(site / "search/d/0.json");
  EXPECT_NE(docs.find("[0,\"\",\"Boas-vindas\",\"ed/html/a01.html\",\"1\","), std::string::npos);
  EXPECT_NE(docs.find("[1,\"Dois artigos\",\"Molduras\",\"ed-2/html/a03.html\",\"2.2\","),
            std::string::npos);
}

// A zip of an issue's folder, and a zip that is none: the reader's own
// unpacker reads both.
TEST_F(SiteBuild, AZippedIssueIsReadAsItsFolder) {
  std::vector<fixtures::ZipMember> members;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "b/ed")) {
    members.push_back(
        {"edicao/" + entry.path().filename().string(), fixtures::ReadBytes(entry.path()), true});
  }
  const auto write = [&](const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  write(dir_.path() / "Ed 3.zip", fixtures::ZipFile(members));
  auto options = Options("site");
  options.issues = {dir_.path() / "Ed 3.zip"};
  const auto report = vzmake::site::WriteShelfSite(options);
  ASSERT_TRUE(report.written) << vzmake::FormatFindings(report.findings);
  const fs::path site = dir_.path() / "site";
  EXPECT_EQ(Read(site / "ed-3/issue/VZINE.CMP"), Read(dir_.path() / "b/ed/VZINE.CMP"));
  EXPECT_FALSE(fs::exists(site / "ed-3/issue/issue.txt"));
  EXPECT_NE(Read(site / "index.html").find("<h2>Edição de março</h2>"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(site / "ed-3/html/a03.html"));
  for (const auto& entry : fs::directory_iterator(site)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();  // nothing unpacked left
  }

  write(dir_.path() / "photos.zip",
        fixtures::ZipFile({{"photos/readme.txt", fixtures::Bytes("not an issue")}}));
  write(dir_.path() / "notes.txt", fixtures::Bytes("not a zip"));
  for (const char* name : {"photos.zip", "notes.txt"}) {
    options.issues = {dir_.path() / name};
    options.force = true;
    const auto refused = vzmake::site::WriteShelfSite(options);
    EXPECT_FALSE(refused.written) << name;
    EXPECT_NE(vzmake::FormatFindings(refused.findings).find((dir_.path() / name).string() + ": "),
              std::string::npos)
        << vzmake::FormatFindings(refused.findings);
  }
}

TEST_F(SiteBuild, SameInputsGiveTheSameBytes) {
  ASSERT_TRUE(vzmake::site::WriteShelfSite(Options("one")).written);
  auto options = Options("two");
  options.jobs = 1;
  ASSERT_TRUE(vzmake::site::WriteShelfSite(options).written);
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path() / "one")) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), dir_.path() / "one");
    EXPECT_EQ(Read(entry.path()), Read(dir_.path() / "two" / rel)) << rel;
    ++files;
  }
  EXPECT_GT(files, 30u);
}

TEST_F(SiteBuild, RefusalsWriteNothing) {
  // A damaged issue: its checksum file cut.
  const fs::path bad = dir_.path() / "bad";
  fs::copy(dir_.path() / "a/ed", bad);
  fs::resize_file(bad / "VZINE.CRC", 3);
  auto with_bad = Options("site");
  with_bad.issues.push_back(bad);
  auto report = vzmake::site::WriteShelfSite(with_bad);
  EXPECT_FALSE(report.written);
  EXPECT_FALSE(report.refused);
  // Named with the issue and its defect.
  EXPECT_NE(vzmake::FormatFindings(report.findings).find(bad.string() + ": VZINE.CRC"),
            std::string::npos)
      << vzmake::FormatFindings(report.findings);
  EXPECT_EQ(report.skipped, std::vector<std::string>{bad.string()});
  EXPECT_FALSE(fs::exists(dir_.path() / "site"));
  // Nor any staging directory beside it.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_NE(entry.path().filename().string().rfind(".site", 0), 0u) << entry.path();
  }

  with_bad.skip_bad = true;
  report = vzmake::site::WriteShelfSite(with_bad);
  ASSERT_TRUE(report.written);
  EXPECT_EQ(report.issues, 2u);
  EXPECT_EQ(report.skipped, std::vector<std::string>{bad.string()});
  EXPECT_FALSE(fs::exists(dir_.path() / "site/bad"));

  // An existing OUT_DIR without --force, the reader missing, an issue
  // inside OUT_DIR.
  const std::string before = Read(dir_.path() / "site/index.html");
  auto again = Options("site");
  report = vzmake::site::WriteShelfSite(again);
  EXPECT_TRUE(report.refused);
  EXPECT_NE(vzmake::FormatFindings(report.findings).find("give --force"), std::string::npos);
  again.force = true;
  again.reader = dir_.path() / "nowhere";
  report = vzmake::site::WriteShelfSite(again);
  EXPECT_TRUE(report.refused);
  EXPECT_NE(vzmake::FormatFindings(report.findings).find("make web"), std::string::npos);
  again.reader = reader_;
  again.issues.push_back(dir_.path() / "site/ed/issue");
  EXPECT_TRUE(vzmake::site::WriteShelfSite(again).refused);
  EXPECT_EQ(Read(dir_.path() / "site/index.html"), before);
  // --force replaces it.
  again.issues.pop_back();
  EXPECT_TRUE(vzmake::site::WriteShelfSite(again).written);
  EXPECT_FALSE(fs::exists(dir_.path() / "site/bad"));
}

TEST(SiteCommand, UsageErrorsExit2) {
  fixtures::TempDir dir;
  for (const std::string args :
       {"site", "site out", "site --jobs 0 out x", "site --bogus out x", "site --reader"}) {
    const auto run = fixtures::RunShell(dir.path(), fixtures::ProgramPath("vzmake") + " " + args);
    EXPECT_EQ(run.exit_code, 2) << args;
    EXPECT_NE(run.err.find("usage: vzmake site"), std::string::npos) << args;
  }
}

}  // namespace
