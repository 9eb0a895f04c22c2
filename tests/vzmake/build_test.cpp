// vzmake build: the documented example, refusals and warnings with their
// file and line, and what it writes (or leaves alone).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/host/png_file.h"
#include "tests/support/program_run.h"
#include "tests/vzmake/example_issue.h"
#include "tools/vzmake/build/issue_build.h"
#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/check/pcx_picture.h"

namespace {

namespace fs = std::filesystem;
using vzmake_tests::WriteText;

// The names are spelled in the case the build writes them, which matters on a host whose file
// system tells case apart.
const char* const kIssueFiles[] = {"VZINE.CMP", "vbzine.inf", "Mouse.pcx", "VZINE.CRC",
                                   "vzine.ini"};

// Maps each regular file under `dir` to its bytes. The keys are relative paths, so two trees in
// different places compare equal when their files do, and the map's sorting hides the order in
// which the directory is walked. Folders are not recorded: an empty one left behind would not
// show.
std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), dir).string()] = fixtures::ReadBytes(entry.path());
    }
  }
  return files;
}

TEST(VzmakeBuild, ExampleBuildsChecksAndRepeatsByteForByte) {
  fixtures::TempDir src, out1, out2;
  vzmake_tests::WriteExampleSources(src.path());
  const auto before = Snapshot(src.path());

  // The first output directory does not exist yet and the second, below, is there and empty; both
  // must end up with the same files.
  const vzmake::Findings first = vzmake::BuildIssue(src.path(), out1.path() / "issue");
  ASSERT_FALSE(first.HasErrors()) << vzmake::FormatFindings(first);
  // Stronger than the line above: the example must not draw warnings either.
  EXPECT_TRUE(first.All().empty()) << vzmake::FormatFindings(first);
  const vzmake::Findings second = vzmake::BuildIssue(src.path(), out2.path());
  ASSERT_FALSE(second.HasErrors()) << vzmake::FormatFindings(second);

  EXPECT_EQ(Snapshot(src.path()), before) << "the sources were written";
  EXPECT_EQ(Snapshot(out1.path() / "issue"), Snapshot(out2.path()));
  for (const char* name : kIssueFiles) EXPECT_TRUE(fs::exists(out2.path() / name)) << name;
  // The configuration a build writes when the output directory has none: nine bytes, the same ones
  // that replace a broken file in KeepsAValidConfigurationAndReplacesABrokenOne.
  EXPECT_EQ(fixtures::ReadBytes(out2.path() / "vzine.ini"),
            (std::vector<uint8_t>{1, 7, 1, 7, 0, 0, 2, 1, 0}));

  const vzmake::Findings check = vzmake::CheckIssue(out2.path());
  EXPECT_FALSE(check.HasErrors()) << vzmake::FormatFindings(check);
}

TEST(VzmakeBuild, PngBackgroundLeavesTheReaderItsEntries) {
  fixtures::TempDir src, out;
  vzmake_tests::WriteExampleSources(src.path());
  ASSERT_FALSE(vzmake::BuildIssue(src.path(), out.path()).HasErrors());
  std::string error;
  const auto background = vzmake::DecodePcx(fixtures::ReadBytes(out.path() / "vbzine.inf"), error);
  // Both the picture and its palette are optional, so this must stop the test before either is
  // dereferenced below.
  ASSERT_TRUE(background && background->palette) << error;
  EXPECT_EQ(background->width, 200);
  EXPECT_EQ(background->height, 150);
  // The picture may use only entries 1 to 226 and 252 to 254. Entries 0, 255 and 227 to 251 have
  // to stay free of its pixels, since their colours are not the picture's to choose.
  for (uint8_t p : background->pixels) {
    ASSERT_TRUE(p != 0 && p != 255 && (p < 227 || p > 251)) << int(p);
  }
  const auto& palette = *background->palette;
  EXPECT_EQ((std::vector<uint8_t>(palette.begin(), palette.begin() + 3)),
            (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(palette.end() - 3, palette.end())),
            (std::vector<uint8_t>{255, 255, 255}));
  // Text colour 6 of the reader's palette (brown: 50, 37, 20 in 6 bits).
  EXPECT_EQ(palette[233 * 3 + 0], 200);
  // The palette holds 8-bit values, each the 6-bit one times 4: 50 gives 200, 37 gives 148 and 20
  // gives 80. Entry 233 is 227 + 6, inside the range that the pixels keep out of.
  EXPECT_EQ(palette[233 * 3 + 1], 148);
  EXPECT_EQ(palette[233 * 3 + 2], 80);
  // The gradient keeps its look: every pixel within a small distance of its
  // original colour.
  int worst = 0;
  // The expected colour is worked out again from the position, with the divisors 199, 149 and 348
  // being the largest x, y and x + y. Pixel (100, 0) should be near (128, 0, 73), and the far
  // corner (199, 149) near white. `worst` keeps the largest difference in a single channel, not a
  // sum over the three.
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint8_t* c = &palette[background->pixels[y * 200 + x] * 3];
      const int want[3] = {x * 255 / 199, y * 255 / 149, (x + y) * 255 / 348};
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(c[k] - want[k]));
    }
  }
  EXPECT_LE(worst, 24);

  const auto pointer = vzmake::DecodePcx(fixtures::ReadBytes(out.path() / "Mouse.pcx"), error);
  ASSERT_TRUE(pointer) << error;
  EXPECT_EQ(pointer->pixels[11], 0) << "a transparent pixel becomes colour 0";
  // Index 0 stands for transparent in the pointer, so an opaque black pixel has to land on some
  // other dark entry. Its index is looked up in the background's palette, and the sum of its three
  // channels may reach 72, the 24 allowed above for each channel.
  const uint8_t tip = pointer->pixels[0];  // an opaque black edge pixel
  EXPECT_NE(tip, 0);
  EXPECT_LE(palette[tip * 3] + palette[tip * 3 + 1] + palette[tip * 3 + 2], 3 * 24);
}

// One row of the tables below: a source file to write over the example's, and the finding that the
// build must then give. The same type serves errors and warnings; the test that reads the table
// decides which is meant.
struct SourceCase {
  // Becomes the end of the test's name through CaseName, so it must be unique within its table and
  // hold only letters, digits and underscores.
  const char* name;
  const char* file;  // the source file written (relative to SRC_DIR)
  // A std::string rather than a C string, because HugePngHeader gives bytes with zeros among them.
  std::string text;  // its contents
  // The same as `file` in the rows below, but compared on its own with the file that the finding
  // names.
  const char* finding_file;
  uint32_t line;  // 0: the finding has no line
  // A part of the finding's reason, looked for with find, so the rest of the message may change
  // without breaking the case.
  const char* reason;
};

std::string MainEntries(int count) {
  std::string text = "background = background.png\npointer = pointer.png\n";
  for (int i = 1; i <= count; ++i) text += "main Entrada " + std::to_string(i) + "\n";
  return text;
}

std::string SectionOf(int articles) {
  std::string text = "background = background.png\npointer = pointer.png\nmain Secao\n";
  for (int i = 1; i <= articles; ++i) text += "sub Artigo " + std::to_string(i) + " = a.txt\n";
  return text + "main Sair\n";
}

const std::string kPictures = "background = background.png\npointer = pointer.png\n";

// The signature and the header chunk of a PNG that says 32,000 x 32,000
// pixels, and nothing more: 33 bytes that would take 4 GB decoded.
std::string HugePngHeader() {
  std::string png = "\x89PNG\r\n\x1a\n";
  // Big-endian fields: the length 13, the chunk's type, the width and the height (0x7d00 is 32,000
  // each), then 8 bits a channel and colour type 6, which is RGBA, so 32,000 x 32,000 x 4 bytes
  // decoded. The last four zeros fill the place of the CRC. No pixel data follows, so the size
  // named in the expected error can come only from this header.
  const unsigned char ihdr[] = {0, 0,    0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x7d, 0, 0,
                                0, 0x7d, 0, 8,  6,   0,   0,   0,   0, 0, 0,    0};
  // The length has to be given: the chunk begins with a zero byte, and an append that takes only a
  // pointer would stop there and add nothing.
  png.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
  return png;
}
const std::string kOneArticle = kPictures + "main Artigo = a.txt\nmain Sair\n";

// Each case writes one file over the example's sources (a.txt is the
// article of kOneArticle).
const SourceCase kRefusals[] = {
    {"main_21", "structure.txt", MainEntries(21), "structure.txt", 23, "21st main entry"},
    {"section_10", "structure.txt", SectionOf(10), "structure.txt", 13, "10th article"},
    {"text_61", "structure.txt", kPictures + "main " + std::string(61, 'x') + "\nmain Sair\n",
     "structure.txt", 3, "61 characters"},
    {"missing_article", "structure.txt", kPictures + "main A = nada.txt\nmain Sair\n",
     "structure.txt", 3, "articles/nada.txt: missing"},
    {"no_pointer", "structure.txt", "background = background.png\nmain Sair\n", "structure.txt", 0,
     "no \"pointer = FILE\" line"},
    {"line_255", "articles/a.txt", "ok\n" + std::string(255, 'y') + "\n", "articles/a.txt", 2,
     "line of 256 bytes"},
    {"not_cp437", "articles/a.txt", "edi\xC3\xA7\xC3\xA3o\n", "articles/a.txt", 1,
     "U+00E3 is not in code page 437"},
    {"control_char", "articles/a.txt", "sorriso \xE2\x98\xBA\n", "articles/a.txt", 1,
     "stored as byte 1"},
    {"tab", "articles/a.txt", "a\tb\n", "articles/a.txt", 1, "control character U+0009"},
    {"nbsp_first", "articles/a.txt", "x\n\xC2\xA0recuo\n", "articles/a.txt", 2, "no-break space"},
    {"zero_mid_line", "articles/a.txt", "{c 0}preto\n", "articles/a.txt", 1,
     "parameter 0 must be the last code"},
    {"colour_16", "articles/a.txt", "a{c 16}b\n", "articles/a.txt", 1, "colour 16"},
    {"font_6", "articles/a.txt", "\n\n{f 6}b\n", "articles/a.txt", 3, "font 6"},
    {"span_open", "articles/a.txt", "{b 3}aberta\n", "articles/a.txt", 1, "not closed"},
    {"unknown_code", "articles/a.txt", "{q 1}\n", "articles/a.txt", 1, "unknown code {q 1}"},
    {"raw_not_hex", "articles/a.txt", "{x 1}\n", "articles/a.txt", 1, "\"1\" in {x 1} is no byte"},
    {"raw_zero", "articles/a.txt", "a{x 41 00}\n", "articles/a.txt", 1, "byte 00"},
    {"brace_alone", "articles/a.txt", "a { b\n", "articles/a.txt", 1, "opens no code"},
    {"not_utf8", "articles/a.txt", "bom\nlatin \xE9\n", "articles/a.txt", 2, "not UTF-8"},
    {"layout_without_article", "structure.txt", kOneArticle + "article b.txt\n", "structure.txt", 3,
     "articles/a.txt has no \"article\" line"},
    {"layout_twice", "structure.txt", kOneArticle + "article a.txt\ngap 00\narticle a.txt\n",
     "structure.txt", 7, "article a.txt listed twice"},
    {"field_elsewhere", "structure.txt", kPictures + "main Artigo = a.txt @7\nmain Sair\n",
     "structure.txt", 3, "offset field \"7\" is not where articles/a.txt is stored (145)"},
    {"sections_unlisted", "structure.txt", SectionOf(1) + "sections 2\n", "structure.txt", 6,
     "\"sections\" must list each main entry"},
    {"source_config", "vzine.ini", "abc", "vzine.ini", 0, "3 bytes"},
    {"picture_not_picture", "background.png", "hello", "background.png", 0,
     "neither a PNG nor a PCX"},
    {"background_twice", "structure.txt",
     "background = background.png\npointer = pointer.png\nbackground = outro.png\n"
     "main Artigo = a.txt\nmain Sair\n",
     "structure.txt", 3, "a second \"background =\" line; line 1 already names the background"},
    {"png_32000_square", "background.png", HugePngHeader(), "background.png", 0,
     "32000 x 32000 pixels, larger than the 640 x 480 screen"},
};

// The example's sources with one article, then the case's file written.
void WriteCaseSources(const fs::path& src, const SourceCase& c) {
  vzmake_tests::WriteExampleSources(src);
  WriteText(src / "structure.txt", kOneArticle);
  WriteText(src / "articles/a.txt", "Um artigo.\n");
  // Written last, so that it wins over the defaults: a case for structure.txt replaces
  // kOneArticle, while a case for articles/a.txt keeps it and changes only the article's text.
  WriteText(src / c.file, c.text);
}

class VzmakeBuildRefusal : public testing::TestWithParam<SourceCase> {};

// Looks for one error that matches the row in severity, file, line and reason together. Other
// findings may stand beside it, since one mistake can lead to more than one message.
TEST_P(VzmakeBuildRefusal, NamesFileAndLineAndWritesNothing) {
  const SourceCase& c = GetParam();
  fixtures::TempDir src, out;
  WriteCaseSources(src.path(), c);
  // Something for a refused build to spoil: the checks at the end want this file alone in the
  // directory and its three bytes unchanged, so the build may neither overwrite it, nor delete it,
  // nor add files next to it.
  fixtures::WriteBytes(out.path() / "VZINE.CMP", {1, 2, 3});  // an older issue

  const vzmake::Findings findings = vzmake::BuildIssue(src.path(), out.path());
  ASSERT_TRUE(findings.HasErrors());
  bool found = false;
  for (const auto& f : findings.All()) {
    if (f.severity == vzmake::Severity::Error && f.file == c.finding_file &&
        f.line.value_or(0) == c.line && f.reason.find(c.reason) != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << vzmake::FormatFindings(findings);
  EXPECT_EQ(Snapshot(out.path()).size(), 1u);
  EXPECT_EQ(fixtures::ReadBytes(out.path() / "VZINE.CMP"), (std::vector<uint8_t>{1, 2, 3}));
}

std::string CaseName(const testing::TestParamInfo<SourceCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, VzmakeBuildRefusal, testing::ValuesIn(kRefusals), CaseName);

// Sources that build but draw exactly one warning each. stretched_at_45_bytes sets the lower bound
// for a stretched line: 20 + 1 + 24 bytes make 45. The test after the table holds the other side,
// 20 + 1 + 23 = 44 bytes, which must pass in silence.
const SourceCase kWarnings[] = {
    {"wide_line", "articles/a.txt", std::string(60, 'w') + "\n", "articles/a.txt", 1,
     "60 cells wide"},
    {"negative_justification", "articles/a.txt",
     std::string(28, 'a') + " " + std::string(29, 'b') + "  \n", "articles/a.txt", 1,
     "spaces shrink"},
    {"last_entry_article", "structure.txt", kPictures + "main Artigo = a.txt\nmain Sair = a.txt\n",
     "structure.txt", 4, "last main entry ends the reader"},
    {"last_entry_section", "structure.txt",
     kPictures + "main A = a.txt\nmain Sair\nsub X = a.txt\n", "structure.txt", 4,
     "last main entry ends the reader"},
    {"article_and_section", "structure.txt",
     kPictures + "main A = a.txt\nsub X = a.txt\nmain Sair\n", "structure.txt", 3,
     "own article is never shown"},
    {"stretched_before_blank", "articles/a.txt",
     "Um paragrafo que termina numa linha bem mais longa.\n\nOutro.\n", "articles/a.txt", 1,
     "last line of a paragraph, 45 bytes or more, is stretched to the right margin; {n} at "
     "its start leaves it unjustified"},
    {"stretched_at_the_end", "articles/a.txt",
     "Inicio.\nA ultima linha do artigo, com mais de quarenta e cinco.\n", "articles/a.txt", 2,
     "is stretched to the right margin"},
    {"stretched_at_45_bytes", "articles/a.txt",
     std::string(20, 'a') + " " + std::string(24, 'b') + "\n", "articles/a.txt", 1,
     "is stretched to the right margin"},
};

// What is not a stretched last line: a long line inside a paragraph, one
// that {n} leaves unjustified (from its start, or after its first word),
// one of 44 bytes, one word alone.
TEST(VzmakeBuild, OnlyAParagraphsStretchedLastLineIsWarnedOf) {
  // 56 bytes in several words, long enough to be warned of wherever it ends a paragraph without
  // {n}. The last case splits it after the third byte, which puts {n} right behind "Uma".
  const std::string long_line = "Uma linha bem longa, com mais de quarenta e cinco bytes.";
  const std::string cases[] = {
      long_line + "\n" + long_line + "\n{n}" + long_line + "\n",   "{n}" + long_line + "\n\nfim\n",
      std::string(20, 'a') + " " + std::string(23, 'b') + "\n",    std::string(50, 'a') + "\n",
      long_line.substr(0, 3) + "{n}" + long_line.substr(3) + "\n",
  };
  for (const std::string& text : cases) {
    fixtures::TempDir src, out;
    // Only the file and its text are used here; the fields about a finding stay blank because none
    // is expected.
    WriteCaseSources(src.path(), {"", "articles/a.txt", text, "", 0, ""});
    const vzmake::Findings findings = vzmake::BuildIssue(src.path(), out.path());
    EXPECT_TRUE(findings.All().empty()) << text << "\n" << vzmake::FormatFindings(findings);
  }
}

class VzmakeBuildWarning : public testing::TestWithParam<SourceCase> {};

// Unlike the refusals, a row here must give its warning and nothing else, so a new warning in the
// build that also fits one of these texts fails the case. The issue must still be written.
TEST_P(VzmakeBuildWarning, WarnsAndBuilds) {
  const SourceCase& c = GetParam();
  fixtures::TempDir src, out;
  WriteCaseSources(src.path(), c);

  const vzmake::Findings findings = vzmake::BuildIssue(src.path(), out.path());
  EXPECT_FALSE(findings.HasErrors()) << vzmake::FormatFindings(findings);
  // An ASSERT, because the next line takes the first element and must not run on an empty list.
  ASSERT_EQ(findings.All().size(), 1u) << vzmake::FormatFindings(findings);
  const auto& f = findings.All()[0];
  EXPECT_EQ(f.file, c.finding_file);
  EXPECT_EQ(f.line.value_or(0), c.line);
  EXPECT_NE(f.reason.find(c.reason), std::string::npos) << f.reason;
  EXPECT_TRUE(fs::exists(out.path() / "VZINE.CMP"));
}

INSTANTIATE_TEST_SUITE_P(Table, VzmakeBuildWarning, testing::ValuesIn(kWarnings), CaseName);

TEST(VzmakeBuild, PictureTooLargeIsRefused) {
  fixtures::TempDir src, out;
  vzmake_tests::WriteExampleSources(src.path());
  std::string error;
  ASSERT_TRUE(platform::WritePngFileRgba((src.path() / "background.png").string(), 551, 10,
                                         std::vector<uint8_t>(551 * 10 * 4, 200), error));
  const vzmake::Findings findings = vzmake::BuildIssue(src.path(), out.path());
  // A finding without a line is listed as "file: error: reason"; one with a line has the number
  // after the file's name, as the CommandLine test shows.
  EXPECT_NE(vzmake::FormatFindings(findings).find("background.png: error: 551 x 10 pixels"),
            std::string::npos)
      << vzmake::FormatFindings(findings);
  EXPECT_TRUE(fs::is_empty(out.path()));
}

// The reader takes a pointer's pixels in one block of at most 65,520 bytes.
TEST(VzmakeBuild, APointerTheReaderCannotHoldIsRefused) {
  struct Case {
    int width, height;
    // Each pair stands on both sides of the limit. 256 x 255 and 640 x 102 both make 65,280 pixels
    // and fit; 256 x 256 makes 65,536 and 640 x 103 makes 65,920, both too many. The two widths
    // show that the product counts and not one side alone.
    bool refused;
  } cases[] = {{256, 255, false}, {256, 256, true}, {640, 102, false}, {640, 103, true}};
  for (const Case& c : cases) {
    fixtures::TempDir src, out;
    vzmake_tests::WriteExampleSources(src.path());
    std::string error;
    ASSERT_TRUE(platform::WritePngFileRgba(
        (src.path() / "pointer.png").string(), c.width, c.height,
        std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height * 4, 255), error));
    const vzmake::Findings findings = vzmake::BuildIssue(src.path(), out.path());
    const std::string listing = vzmake::FormatFindings(findings);
    EXPECT_EQ(findings.HasErrors(), c.refused) << c.width << " x " << c.height << "\n" << listing;
    // Checked both ways: the message must be there when the pointer is refused and absent when it
    // is accepted, so a refusal for some other reason does not pass.
    EXPECT_EQ(listing.find("Memoria insuficiente") != std::string::npos, c.refused) << listing;
  }
}

// A configuration found in the output directory is kept if it is valid and replaced without an
// error if it is not. This differs from a bad vzine.ini among the sources, which the source_config
// case expects to be refused.
TEST(VzmakeBuild, KeepsAValidConfigurationAndReplacesABrokenOne) {
  fixtures::TempDir src, out;
  vzmake_tests::WriteExampleSources(src.path());
  // Nine bytes that differ from the default ones, so that a file kept and a file written anew
  // cannot be mistaken for each other.
  const std::vector<uint8_t> chosen{14, 13, 1, 5, 0, 0, 1, 0, 0};
  fixtures::WriteBytes(out.path() / "vzine.ini", chosen);
  ASSERT_FALSE(vzmake::BuildIssue(src.path(), out.path()).HasErrors());
  EXPECT_EQ(fixtures::ReadBytes(out.path() / "vzine.ini"), chosen);

  fixtures::WriteBytes(out.path() / "vzine.ini", {1, 2, 3, 4, 5});
  ASSERT_FALSE(vzmake::BuildIssue(src.path(), out.path()).HasErrors());
  EXPECT_EQ(fixtures::ReadBytes(out.path() / "vzine.ini"),
            (std::vector<uint8_t>{1, 7, 1, 7, 0, 0, 2, 1, 0}));
}

TEST(VzmakeBuild, CommandLine) {
  fixtures::TempDir dir;
  vzmake_tests::WriteExampleSources(dir.path() / "src");
  // Two spellings of one directory: the build must compare where the paths lead and not their
  // text, or it would write the issue among its sources.
  const auto same = fixtures::RunProgram("vzmake", dir.path(), {"build", "src", "./src/"});
  EXPECT_EQ(same.exit_code, 1);
  EXPECT_NE(same.err.find("the output directory is the source directory"), std::string::npos)
      << same.err;
  // Status 2 marks a command that cannot be carried out as given, here for want of an output
  // directory and next for a source directory that does not exist. Status 1, above and below, is a
  // build that was refused.
  const auto usage = fixtures::RunProgram("vzmake", dir.path(), {"build", "src"});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_EQ(fixtures::RunProgram("vzmake", dir.path(), {"build", "nada", "out"}).exit_code, 2);

  const auto built = fixtures::RunProgram("vzmake", dir.path(), {"build", "src", "out"});
  EXPECT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(fixtures::RunProgram("vzmake", dir.path(), {"check", "out"}).exit_code, 0);

  // The output directory still holds the good issue from the build above, so this is a refusal on
  // a rebuild, with file and line printed on standard error.
  vzmake_tests::WriteText(dir.path() / "src/articles/cores.txt", "{c 16}\n");
  const auto refused = fixtures::RunProgram("vzmake", dir.path(), {"build", "src", "out"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("articles/cores.txt:1: error: colour 16"), std::string::npos)
      << refused.err;
}

// docs/example-issue builds with the command its page gives, as it is in
// the tree.
TEST(VzmakeExample, BuildsAsDocumented) {
  fixtures::TempDir out;
  // Run from the source tree so that the relative path docs/example-issue resolves, with the
  // output sent to the temporary directory to keep the tree unwritten. The path is quoted because
  // this goes through a shell.
  const auto built = fixtures::RunShell(
      VZ_SOURCE_DIR, fixtures::ProgramPath("vzmake") + " build docs/example-issue " +
                         fixtures::Quote((out.path() / "issue").string()));
  ASSERT_EQ(built.exit_code, 0) << built.err;
  const auto checked = fixtures::RunProgram("vzmake", out.path(), {"check", "issue"});
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
}

// Its pictures are the project's own drawing (VZ_UPDATE_EXAMPLE=1 writes
// them anew).
TEST(VzmakeExample, PicturesAreTheProjectsOwnDrawing) {
  const fs::path dir = fs::path(VZ_SOURCE_DIR) / "docs/example-issue";
  // Only the variable's presence counts, so any value rewrites the pictures in the source tree,
  // even 0. The comparison below then reads the files just written.
  if (std::getenv("VZ_UPDATE_EXAMPLE") != nullptr) vzmake_tests::WriteExamplePictures(dir);
  struct Case {
    const char* file;
    int width, height;
    std::vector<uint8_t> rgba;
  };
  const Case cases[] = {
      {"background.png", vzmake_tests::ExampleBackgroundWidth,
       vzmake_tests::ExampleBackgroundHeight, vzmake_tests::ExampleBackgroundRgba()},
      {"pointer.png", vzmake_tests::ExamplePointerWidth, vzmake_tests::ExamplePointerHeight,
       vzmake_tests::ExamplePointerRgba()},
  };
  for (const Case& c : cases) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(platform::ReadPngFileRgba((dir / c.file).string(), width, height, rgba, error))
        << error;
    EXPECT_EQ(width, c.width) << c.file;
    EXPECT_EQ(height, c.height) << c.file;
    // Decoded pixels are compared, not the files' bytes, so a picture compressed in another way
    // still passes.
    EXPECT_TRUE(rgba == c.rgba) << c.file;
  }
}

}  // namespace
