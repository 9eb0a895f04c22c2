// vzmake extract then build gives an issue's files back byte for byte: the
// demo issue, the documented example, the tests' own independently written
// issue, and issues written byte by byte here with what a writer other than
// vzmake may store (odd bytes, padding, offset fields, gaps, orders).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"
#include "tests/vzmake/example_issue.h"
#include "tools/vzmake/build/issue_build.h"
#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/check/issue_files.h"
#include "tools/vzmake/extract/extract_issue.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// An entry of a pages file written here: it names a piece of the articles'
// area (its offset printed with `format`), or gives its 11-byte field.
struct Entry {
  // Padded with blanks or cut to 60 bytes by Write().
  std::string text;
  // Index into Pages::area; -1 leaves `field` to be stored as it stands.
  int piece = -1;
  // Must print exactly 11 characters, since Write() counts 71 bytes an entry: "%011d" gives
  // leading zeros in place of blanks.
  const char* format = "%11d";
  // Also exactly 11 bytes; the default is offset 0, right-aligned.
  std::string field = "          0";
};

// The layout is stored as given: sections in this order, pieces end to end. A piece that no entry
// names is a gap.
struct Pages {
  std::vector<Entry> main;
  std::vector<std::pair<uint8_t, std::vector<Entry>>> sections;  // owner, entries
  std::vector<Bytes> area;                                       // articles and gaps
};

// Ends each line with 0 and then adds `end`. Passing {255} or {255, 'x'} stores an end marker that
// no 0 follows.
Bytes Article(const std::vector<Bytes>& lines, Bytes end = {255, 0}) {
  Bytes out;
  for (const Bytes& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(0);
  }
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

Bytes Text(const std::string& s) { return {s.begin(), s.end()}; }

// Works in two passes: it first adds up sizes to learn where each piece will start, then writes
// the bytes. Both must agree on the layout, or the printed offsets point to the wrong place.
Bytes Write(const Pages& p) {
  size_t header = 2 + 71 * p.main.size() + 1;
  // An owner byte and a count byte come before each section's entries.
  for (const auto& section : p.sections) header += 2 + 71 * section.second.size();
  std::vector<size_t> at;
  for (const Bytes& piece : p.area) {
    // From here on `header` is the running offset in the file. In gaps_order_and_sharing the
    // header takes 2 + 71 * 4 + 1 = 287 bytes and the two sections 144 each, so the pieces start
    // at 575, 585, 603 and 610.
    at.push_back(header);
    header += piece.size();
  }
  Bytes out{0, static_cast<uint8_t>(p.main.size())};
  auto entry = [&](const Entry& e) {
    std::string text = e.text, field = e.field;
    text.resize(60, ' ');
    if (e.piece >= 0) {
      char number[16];
      std::snprintf(number, sizeof number, e.format, static_cast<int>(at[e.piece]));
      field = number;
    }
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), field.begin(), field.end());
  };
  for (const Entry& e : p.main) entry(e);
  out.push_back(static_cast<uint8_t>(p.sections.size()));
  for (const auto& [owner, entries] : p.sections) {
    out.push_back(owner);
    out.push_back(static_cast<uint8_t>(entries.size()));
    for (const Entry& e : entries) entry(e);
  }
  for (const Bytes& piece : p.area) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

// Replaces the pages alone; the pictures and settings are SmallIssue's.
void WritePages(const fs::path& dir, const Pages& pages) {
  fixtures::IssueFiles files = fixtures::SmallIssue();
  files.pages = Write(pages);
  fixtures::WriteIssue(dir, files);
}

// Each case writes an issue that the check passes.
struct RoundTrip {
  // Used unchanged as the test's name, so letters, digits and underscores, and no duplicates.
  const char* name;
  std::function<void(const fs::path&)> write;
};

// The tests below pick cases by index, [1] for documented_example and [5] for
// gaps_order_and_sharing, so a new case belongs at the end.
const RoundTrip kRoundTrips[] = {
    {"demo_issue",
     [](const fs::path& dir) {
       fs::copy(fs::path(VZ_BINARY_DIR) / "demo-issue", dir, fs::copy_options::recursive);
     }},
    {"documented_example",
     [](const fs::path& dir) {
       fixtures::TempDir src;
       vzmake_tests::WriteExampleSources(src.path());
       // ASSERT leaves this lambda, not the test; the check in RebuildsByteForByte then meets
       // whatever was written.
       ASSERT_FALSE(vzmake::BuildIssue(src.path(), dir).HasErrors());
     }},
    {"independent_writer",
     [](const fs::path& dir) { fixtures::WriteIssue(dir, fixtures::SmallIssue()); }},
    {"unusual_bytes",
     [](const fs::path& dir) {
       // In {'c', 3} the line's own terminator serves as the colour code's parameter. The last
       // line gives codes parameters that are code bytes themselves: it reads 5, (3 5), (4 5),
       // 'q', (4 5), (6 3), and taking a parameter for a code would lose the step.
       WritePages(dir, {{{"Bytes", 0}, {"Sair"}},
                        {},
                        {Article({{1, 'a', 2, 7, 31, 'b'},
                                  Text("{chaves} e \x7F \xFE \xFF meio"),
                                  {'c', 3},
                                  {13, 10, 9},
                                  Text("  margens  "),
                                  {0xEF, 0xBB, 0xBF, '{', '{'},
                                  {},
                                  {5, 3, 5, 4, 5, 'q', 4, 5, 6, 3}})}});
     }},
    {"entry_padding_and_fields",
     [](const fs::path& dir) {
       // The texts hold edge blanks and the characters that mean something in structure.txt; the
       // fields are zero-padded, blank, all zeros, and "+0" at the left. The length 3 keeps the
       // zero byte inside its string.
       WritePages(dir, {{{"   Centrado   ", 0},
                         {"a#b=c@d {x}", 0, "%011d"},
                         {"", -1, "", "           "},
                         {std::string("\x01\x00z", 3), -1, "", "00000000000"},
                         {"Sair", -1, "", "+0         "}},
                        {},
                        {Article({Text("texto")})}});
     }},
    {"gaps_order_and_sharing",
     [](const fs::path& dir) {
       // Pieces 0 and 2 are each named by two entries, piece 1 by none, and section 3 is stored
       // before section 2.
       WritePages(dir,
                  {{{"Segundo", 2}, {"Secao"}, {"Com secao", 0}, {"Sair"}},
                   {{3, {{"Primeiro", 0}, {"De novo", 2}}}, {2, {{"Meio", 3}, {"Vazio"}}}},
                   {Article({Text("um"), Text("dois")}, {255, 'x'}), Text("lixo entre artigos"),
                    Article({Text("tres")}), Article({Text("quatro")}, {255})}});
     }},
    {"offset_inside_an_article",
     [](const fs::path& dir) {
       Pages p{{{"Inteiro", 0}, {"Do meio"}, {"Sair"}},
               {},
               {Article({Text("linha 1"), Text("linha 2")}), {0xAA, 0xBB}}};
       // Written once just to learn its size. The field set below is 11 bytes like the one it
       // replaces, so the second write has the same layout.
       const Bytes first = Write(p);
       // The header is 2 + 71 * 3 + 1 = 216 bytes and "linha 1" with its 0 takes 8, so this is
       // 224: the file's 236 bytes less 12.
       const size_t second_line = first.size() - 2 - 2 - 8;  // "linha 2", 0, 255, 0, AA BB
       char field[16];
       std::snprintf(field, sizeof field, "%11zu", second_line);
       p.main[1].field = field;
       WritePages(dir, p);
     }},
};

// Looks names up without regard to case, so an issue that spells a file name otherwise still
// compares by content.
void ExpectSameFiles(const fs::path& original, const fs::path& rebuilt) {
  for (const char* name : {"VZINE.CMP", "VBZINE.INF", "MOUSE.PCX", "VZINE.CRC", "vzine.ini"}) {
    const auto a = vzmake::FindIgnoringCase(original, name);
    const auto b = vzmake::FindIgnoringCase(rebuilt, name);
    ASSERT_TRUE(a && b) << name;
    EXPECT_EQ(fixtures::ReadBytes(*a), fixtures::ReadBytes(*b)) << name;
  }
}

class VzmakeExtractRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The issue must pass the check first, since a defect would make the later build refuse its
// sources. Extract has to repeat the check's findings word for word, warnings included, before the
// rebuilt files are compared.
TEST_P(VzmakeExtractRoundTrip, RebuildsByteForByte) {
  fixtures::TempDir issue, work;
  GetParam().write(issue.path());
  const vzmake::Findings check = vzmake::CheckIssue(issue.path());
  ASSERT_FALSE(check.HasErrors()) << vzmake::FormatFindings(check);

  const vzmake::ExtractResult extracted =
      vzmake::ExtractIssue(issue.path(), work.path() / "src", false);
  ASSERT_TRUE(extracted.written) << vzmake::FormatFindings(extracted.findings);
  EXPECT_EQ(vzmake::FormatFindings(extracted.findings), vzmake::FormatFindings(check));
  const vzmake::Findings built = vzmake::BuildIssue(work.path() / "src", work.path() / "out");
  ASSERT_FALSE(built.HasErrors()) << vzmake::FormatFindings(built);
  ExpectSameFiles(issue.path(), work.path() / "out");
}

std::string CaseName(const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, VzmakeExtractRoundTrip, testing::ValuesIn(kRoundTrips), CaseName);

std::string ReadText(const fs::path& path) {
  const Bytes bytes = fixtures::ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// The sources read as a writer would have written them: the builder's own
// order needs no article lines, and a pointer that maps back onto its own
// entries comes out as a PNG alone.
TEST(VzmakeExtract, PlainIssueGivesPlainSources) {
  fixtures::TempDir issue, work;
  // Case [1], the documented example built from its own sources.
  kRoundTrips[1].write(issue.path());
  ASSERT_TRUE(vzmake::ExtractIssue(issue.path(), work.path(), false).written);
  const std::string menu = ReadText(work.path() / "structure.txt");
  EXPECT_NE(menu.find("\nbackground = background.pcx\npointer = pointer.png\n"
                      "main Boas-vindas = 01-boas-vindas.txt\nmain Dois artigos\n"
                      "sub Cores e fontes = 02-cores-e-fontes.txt\n"),
            std::string::npos)
      << menu;
  EXPECT_EQ(menu.find("\narticle "), std::string::npos) << menu;
  // structure.txt names background.pcx above, so this PNG is a further copy of the picture beside
  // it.
  EXPECT_TRUE(fs::exists(work.path() / "background.png"));
  EXPECT_FALSE(fs::exists(work.path() / "pointer.pcx"));
  // The file name gains the article's number, but the text must come back exactly as it was first
  // written.
  EXPECT_EQ(ReadText(work.path() / "articles/03-molduras.txt"),
            ReadText(fs::path(VZ_SOURCE_DIR) / "docs/example-issue/articles/molduras.txt"));
  EXPECT_EQ(fixtures::ReadBytes(work.path() / "vzine.ini"), Bytes({1, 7, 1, 7, 0, 0, 2, 1, 0}));

  // A pointer PCX with a palette block of its own is kept: built from a PNG
  // it would have none.
  fixtures::TempDir small, small_src;
  fixtures::WriteIssue(small.path(), fixtures::SmallIssue());
  ASSERT_TRUE(vzmake::ExtractIssue(small.path(), small_src.path(), false).written);
  EXPECT_TRUE(fs::exists(small_src.path() / "pointer.png"));
  EXPECT_TRUE(fs::exists(small_src.path() / "pointer.pcx"));
}

TEST(VzmakeExtract, UnusualLayoutIsSpelledOut) {
  fixtures::TempDir issue, work;
  // Case [5]; its layout is one the builder would not choose by itself.
  kRoundTrips[5].write(issue.path());
  ASSERT_TRUE(vzmake::ExtractIssue(issue.path(), work.path(), false).written);
  const std::string menu = ReadText(work.path() / "structure.txt");
  // The gap opens with 78, the 'x' stored right after the bare 255, and goes on with "lixo" (6C 69
  // 78 6F). "bare" marks an article whose 255 has no 0 after it. Files are numbered by their place
  // in the area, so piece 2 is 02 although the first menu entry names it.
  for (const char* line : {"\nsections 3 2\n", "\narticle 01-primeiro.txt bare\ngap 78 6C 69 78 6F",
                           "\narticle 03-meio.txt bare\n", "main Com secao = 01-primeiro.txt @",
                           "sub De novo = 02-segundo.txt\n", "sub Vazio = @0\n"}) {
    EXPECT_NE(menu.find(line), std::string::npos) << line << "\n" << menu;
  }
}

}  // namespace
