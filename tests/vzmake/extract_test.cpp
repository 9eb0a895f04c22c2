// vzmake extract: the escapes for bytes the text cannot show, damaged issues
// taken apart as far as they go (with the check's own findings), and the
// safe writing of SRC_DIR from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"
#include "tools/vzmake/build/article_markup.h"
#include "tools/vzmake/build/markup_escape.h"
#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/extract/extract_issue.h"
#include "tools/vzmake/extract/extract_markup.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// `name` goes into the test's name unchanged, so it keeps to letters, digits and underscores.
struct LineCase {
  const char* name;
  Bytes line;          // as stored, without its terminator
  const char* markup;  // what extract writes
  bool builds;         // false: the line breaks a rule, so build refuses it (as check does)
};

// Bytes in {x ..} are hexadecimal, and neighbours share one escape: 3, 16 becomes {x 03 10}. A
// code with a parameter in range gets its own form, such as {c 15}; one out of range stays as raw
// bytes. A '{' is doubled and a '}' is left alone. In code_before_terminator the 6 has no
// parameter of its own: the terminator serves as one, hence {f 0}.
const LineCase kLines[] = {
    {"blank_cell_codes", {1, 'a', 2, 31}, "{x 01}a{x 02 1F}", true},
    {"colour_above_15", {'a', 3, 16, 'b'}, "a{x 03 10}b", false},
    {"font_above_5", {6, 9, 'b'}, "{x 06 09}b", false},
    {"parameter_is_text", {3, 'A'}, "{x 03 41}", false},
    {"code_before_terminator", {'a', 6}, "a{f 0}", true},
    {"codes", {5, 3, 15, 4, 1, 'x', 4, 1, 6, 5}, "{n}{c 15}{b 1}x{b 1}{f 5}", true},
    {"brace", {'{', '}'}, "{{}", true},
    {"no_break_space", {'a', 255, 'b'}, "a{x FF}b", true},
    {"line_ends_and_tab", {13, 10, 9}, "{x 0D 0A 09}", true},
    {"code_page_text", {0x82, 0xE1, 0xFE}, "\xC3\xA9\xC3\x9F\xE2\x96\xA0", true},
    {"edge_blanks", {' ', 'a', ' '}, " a ", true},
};

class VzmakeExtractLine : public testing::TestWithParam<LineCase> {};

// Goes both ways: stored bytes to markup, then the markup through the builder's encoder back to
// bytes. Markup that breaks a rule is refused there, and `stored` is then not looked at.
TEST_P(VzmakeExtractLine, EscapesWhatTheTextCannotShow) {
  const LineCase& c = GetParam();
  const std::string markup = vzmake::LineMarkup(c.line);
  EXPECT_EQ(markup, c.markup);
  vzmake::Findings findings;
  Bytes stored;
  const bool built = vzmake::EncodeArticle(markup + "\n", "a.txt", findings, stored);
  EXPECT_EQ(built, c.builds) << vzmake::FormatFindings(findings);
  if (built) {
    Bytes want = c.line;
    // The line's terminator, then the end marker 255, 0. For {'a', 6} the result is 'a', 6, 0,
    // 255, 0: the parameter 0 and the terminator are one byte, not two.
    want.insert(want.end(), {0, 255, 0});
    EXPECT_EQ(stored, want);
  }
}

std::string CaseName(const testing::TestParamInfo<LineCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, VzmakeExtractLine, testing::ValuesIn(kLines), CaseName);

TEST(VzmakeExtract, MenuTextEscapesKeepPaddingAndSyntax) {
  // The explicit length must match the literal: two blanks, a # b = c @ { and the byte 01 make 10.
  const std::string stored("  a#b=c@{\x01", 10);
  const std::string escaped = vzmake::EscapedMenuText(stored + "  ");
  // Blanks are escaped at the edges, where they would pass for padding. The two at the end join
  // the byte 01 in one escape, while '{' is doubled.
  EXPECT_EQ(escaped, "{x 20 20}a{x 23}b{x 3D}c{x 40}{{{x 01 20 20}");
  std::string decoded, why;
  ASSERT_TRUE(vzmake::DecodeEscapedText(escaped, decoded, why)) << why;
  EXPECT_EQ(decoded, stored + "  ");
  EXPECT_FALSE(vzmake::DecodeEscapedText("{y 20}", decoded, why));
  EXPECT_NE(why.find("unknown escape {y 20}"), std::string::npos) << why;
}

// SmallIssue with one article of two lines after its one-entry header.
fixtures::IssueFiles IssueWithArticle() {
  fixtures::IssueFiles files = fixtures::SmallIssue();
  Bytes& pages = files.pages;
  const std::string field = "        145";  // 2 + 2 * 71 + 1 (no sections)
  pages.insert(pages.begin() + 2 + 71, pages.begin() + 2, pages.begin() + 2 + 71);
  pages[1] = 2;
  std::string text = "Artigo";
  text.resize(60, ' ');
  std::copy(text.begin(), text.end(), pages.begin() + 2);
  // Bytes 62 to 72, the first entry's offset field; 145 is where the loop below puts "linha um".
  std::copy(field.begin(), field.end(), pages.begin() + 2 + 60);
  for (const char* line : {"linha um", "linha dois"}) {
    pages.insert(pages.end(), line, line + std::string(line).size());
    pages.push_back(0);
  }
  // The file ends up 145 + 9 + 11 + 2 = 167 bytes long; the cuts in kDamages count on that.
  pages.insert(pages.end(), {255, 0});
  return files;
}

struct DamageCase {
  const char* name;
  // May be empty, as in files_missing, where the damage is done on disk.
  std::function<void(fixtures::IssueFiles&)> damage;
  std::function<void(const fs::path&)> after_write;  // may be empty
  const char* source;  // a file of the sources and a part of its text, "" for none
  const char* text;
};

// Traced on the 167 bytes: article_cut drops 255, 0, the last terminator and "ois", leaving "linha
// d". header_cut at 100 keeps the first entry (2 to 72) whole, so its offset survives as @145
// though no article does. Byte 144 is the section count, right before the article. Index 8 of the
// offset field is the '1' of 145, which gives 945, past the end.
const DamageCase kDamages[] = {
    {"article_cut",
     [](fixtures::IssueFiles& f) { f.pages.resize(f.pages.size() - 6); },
     {},
     "articles/01-artigo.txt",
     "linha um\nlinha d\n"},
    {"header_cut",
     [](fixtures::IssueFiles& f) { f.pages.resize(100); },
     {},
     "structure.txt",
     "main Artigo = @145\n"},
    {"sections_over_20",
     [](fixtures::IssueFiles& f) { f.pages[144] = 25; },
     {},
     "articles/01-artigo.txt",
     "linha um\nlinha dois\n"},
    {"offset_outside",
     [](fixtures::IssueFiles& f) { f.pages[2 + 60 + 8] = '9'; },
     {},
     "structure.txt",
     "main Artigo = @945\n"},
    {"background_not_a_picture",
     [](fixtures::IssueFiles& f) {
       // Begins with 10 as a PCX does, but ends long before the 128 bytes of its header.
       f.background = {10, 1, 2};
     },
     {},
     "structure.txt",
     "background = background.pcx\n"},
    {"files_missing",
     {},
     [](const fs::path& dir) {
       // The pages are left alone, so the menu can still be written; a '#' line in it records the
       // absent pointer.
       fs::remove(dir / "VBZINE.INF");
       fs::remove(dir / "MOUSE.PCX");
       fs::remove(dir / "vzine.ini");
     },
     "structure.txt",
     "# pointer.pcx: the issue has no such picture\n"},
};

class VzmakeExtractDamage : public testing::TestWithParam<DamageCase> {};

// Errors must not keep extract from writing: `written` is true in every case, the findings read
// exactly as the check's, and the part that could be saved is in the named source.
TEST_P(VzmakeExtractDamage, ReportsAsCheckDoesAndWritesWhatItCan) {
  const DamageCase& c = GetParam();
  fixtures::TempDir issue, work;
  fixtures::IssueFiles files = IssueWithArticle();
  if (c.damage) c.damage(files);
  fixtures::WriteIssue(issue.path(), files);
  if (c.after_write) c.after_write(issue.path());

  const vzmake::Findings check = vzmake::CheckIssue(issue.path());
  // Makes sure that the damage is an error at all; without one the comparison below would show
  // little.
  ASSERT_TRUE(check.HasErrors());
  const vzmake::ExtractResult result = vzmake::ExtractIssue(issue.path(), work.path(), false);
  EXPECT_TRUE(result.written);
  EXPECT_EQ(vzmake::FormatFindings(result.findings), vzmake::FormatFindings(check));
  const Bytes source = fixtures::ReadBytes(work.path() / c.source);
  EXPECT_NE(std::string(source.begin(), source.end()).find(c.text), std::string::npos)
      << std::string(source.begin(), source.end());
}

std::string DamageName(const testing::TestParamInfo<DamageCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, VzmakeExtractDamage, testing::ValuesIn(kDamages), DamageName);

// One directory serves the whole sequence, and each step builds on what the one before left there.
TEST(VzmakeExtract, CommandLineWritesSourcesSafely) {
  fixtures::TempDir dir;
  fs::create_directory(dir.path() / "issue");
  fixtures::WriteIssue(dir.path() / "issue", IssueWithArticle());
  const auto first = fixtures::RunProgram("vzmake", dir.path(), {"extract", "issue", "src"});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  ASSERT_TRUE(fs::exists(dir.path() / "src/articles/01-artigo.txt"));

  // A file that extract would not write itself: it must outlive the refused run and be gone after
  // the forced one.
  fixtures::WriteBytes(dir.path() / "src/mine.txt", {'x'});
  const auto again = fixtures::RunProgram("vzmake", dir.path(), {"extract", "issue", "src"});
  EXPECT_EQ(again.exit_code, 2);
  EXPECT_NE(again.err.find("not empty (--force replaces it)"), std::string::npos) << again.err;
  EXPECT_TRUE(fs::exists(dir.path() / "src/mine.txt"));

  const auto forced =
      fixtures::RunProgram("vzmake", dir.path(), {"extract", "--force", "issue", "src/"});
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  EXPECT_FALSE(fs::exists(dir.path() / "src/mine.txt"));
  EXPECT_TRUE(fs::exists(dir.path() / "src/structure.txt"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  // Just "issue" and "src" may remain.
  EXPECT_EQ(left.size(), 2u) << "no staging directory is left behind";

  const auto into_itself =
      fixtures::RunProgram("vzmake", dir.path(), {"extract", "--force", "issue/", "."});
  // Refused even with --force, since replacing "." would delete the issue being read.
  EXPECT_EQ(into_itself.exit_code, 2);
  EXPECT_NE(into_itself.err.find("holds the issue itself"), std::string::npos) << into_itself.err;
  EXPECT_TRUE(fs::exists(dir.path() / "issue/VZINE.CMP"));

  EXPECT_EQ(fixtures::RunProgram("vzmake", dir.path(), {"extract", "nada", "x"}).exit_code, 2);
  EXPECT_EQ(fixtures::RunProgram("vzmake", dir.path(), {"extract", "issue"}).exit_code, 2);

  // Two bytes cannot hold the three checksums. The exit code is then 1, yet the sources are
  // written.
  fixtures::WriteBytes(dir.path() / "issue/VZINE.CRC", {0, 0});
  const auto damaged = fixtures::RunProgram("vzmake", dir.path(), {"extract", "issue", "broken"});
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_NE(damaged.err.find("VZINE.CRC: error: 2 bytes"), std::string::npos) << damaged.err;
  EXPECT_TRUE(fs::exists(dir.path() / "broken/structure.txt"));

  const auto help = fixtures::RunProgram("vzmake", dir.path(), {"--help"});
  EXPECT_NE(help.out.find("vzmake extract [--force] DIR SRC_DIR"), std::string::npos);
}

}  // namespace
