// vzmake check on good issues and on a table of issues with one defect each.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gfx/pcx_codec.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"
#include "tools/vzmake/check/issue_check.h"

namespace {

namespace fs = std::filesystem;

// One menu entry of 71 bytes: the text, padded with blanks or cut to 60 bytes, then the offset in
// decimal, right-aligned in 11. Offset 145 becomes eight blanks and "145". The offset may have at
// most 11 digits, since the padding length is an unsigned difference.
void AppendEntry(std::vector<uint8_t>& out, std::string text, size_t offset) {
  text.resize(60, ' ');
  std::string number = std::to_string(offset);
  number.insert(0, 11 - number.size(), ' ');
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), number.begin(), number.end());
}

// Main entries "Artigo" (with one article), as many "Extra" as asked, and
// "Sair"; the article's lines follow the header.
std::vector<uint8_t> Pages(const std::vector<std::vector<uint8_t>>& lines, bool end_marker = true,
                           int extra_entries = 0) {
  const size_t main_count = 2 + static_cast<size_t>(extra_entries);
  // Format byte, main count, 71 bytes an entry, section count: 2 + 71 * 2 + 1 = 145 with no extra
  // entries. The first article line lands at this offset, so the sum must cover each byte pushed
  // before the lines.
  const size_t header = 2 + 71 * main_count + 1;
  std::vector<uint8_t> out{0, static_cast<uint8_t>(main_count)};
  AppendEntry(out, "Artigo", header);
  for (int i = 0; i < extra_entries; ++i) AppendEntry(out, "Extra", 0);
  AppendEntry(out, "Sair", 0);
  out.push_back(0);
  for (const auto& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    // The terminator is added here, so a line is passed without it. A 0 inside `line` ends the
    // stored line early and leaves the rest as a line of its own.
    out.push_back(0);
  }
  if (end_marker) out.insert(out.end(), {255, 0});
  return out;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// The base of each damage case. It must give no findings, as PassesGoodIssues asserts; otherwise a
// case could not tell its own error from one already there. The lines hold a colour code (3, 14)
// and a span that the pair 4, 2 both opens and closes.
fixtures::IssueFiles GoodIssue() {
  fixtures::IssueFiles files = fixtures::SmallIssue();
  files.pages = Pages({{3, 14, 'T', 'i', 't', 'u', 'l', 'o'},
                       Text("Uma linha de texto."),
                       {4, 2, 'm', 'o', 'l', 'd', 'u', 'r', 'a', 4, 2}});
  return files;
}

// Leaves warnings out, so that the count in FindsExactlyTheDefect is of errors alone.
std::vector<vzmake::Finding> Errors(const vzmake::Findings& findings) {
  std::vector<vzmake::Finding> errors;
  for (const auto& f : findings.All()) {
    if (f.severity == vzmake::Severity::Error) errors.push_back(f);
  }
  return errors;
}

// The demo issue is read from the build directory, so it must have been made before this test
// runs.
TEST(VzmakeCheck, PassesGoodIssues) {
  fixtures::TempDir small, good;
  fixtures::WriteIssue(small.path(), fixtures::SmallIssue());
  fixtures::WriteIssue(good.path(), GoodIssue());
  for (const fs::path& dir : {small.path(), good.path(), fs::path(VZ_BINARY_DIR) / "demo-issue"}) {
    const vzmake::Findings findings = vzmake::CheckIssue(dir);
    EXPECT_FALSE(findings.HasErrors()) << dir << "\n" << vzmake::FormatFindings(findings);
  }
  // GoodIssue is held to more than the other two: not even a warning, because the damage cases
  // start from it.
  const vzmake::Findings findings = vzmake::CheckIssue(good.path());
  EXPECT_TRUE(findings.All().empty()) << vzmake::FormatFindings(findings);
}

// One defect, put in through one or both of two hooks: `damage` changes the issue in memory,
// `after_write` the files on disk.
struct Damage {
  // Becomes the test's name with '_' for each character that is not a letter or digit, so two
  // names must still differ after that.
  const char* name;
  // Called without a null check; a case that works on the written files gives an empty lambda
  // here.
  void (*damage)(fixtures::IssueFiles& files);
  // For what has to happen on disk: a file removed, a checksum changed after it was written, or a
  // second name differing in case alone, which needs a file system that tells the two apart.
  void (*after_write)(const fs::path& dir);  // damage to the written files, or null
  const char* file;
  const char* reason;  // a part of the one error expected
  // Byte offset in the file, compared if set. With 19 extra entries the count byte at offset 1
  // holds 2 + 19 = 21.
  std::optional<uint32_t> offset;
  std::optional<uint32_t> line;
};

// clang-format off
const Damage kDamages[] = {
    {"offset past the end",
     [](fixtures::IssueFiles& f) {
       // Eleven bytes, the width of the field, so the next entry stays intact. The first entry's
       // field starts at 2 + 60 = 62, the offset expected below.
       const std::string past = "      99999";
       std::copy(past.begin(), past.end(), f.pages.begin() + 2 + 60);
     },
     nullptr, "VZINE.CMP", "lies outside the articles", 62, std::nullopt},
    {"missing end marker", [](fixtures::IssueFiles& f) { f.pages.resize(f.pages.size() - 2); },
     nullptr, "VZINE.CMP", "before the article's end marker", std::nullopt, 4},
    {"bad checksum", [](fixtures::IssueFiles&) {},
     [](const fs::path& dir) {
       auto crc = fixtures::ReadBytes(dir / "VZINE.CRC");
       // Flipping one bit makes the second 16-bit checksum differ whatever its value was; it
       // starts at byte 2.
       crc[2] ^= 1;  // MOUSE.PCX's
       fixtures::WriteBytes(dir / "VZINE.CRC", crc);
     },
     "VZINE.CRC", "checksum 2 is", 2, std::nullopt},
    {"line of 256 bytes",
     [](fixtures::IssueFiles& f) { f.pages = Pages({Text(std::string(255, 'x'))}); }, nullptr,
     "VZINE.CMP", "line of 256 bytes", std::nullopt, 1},
    {"font 7", [](fixtures::IssueFiles& f) { f.pages = Pages({{'a', 6, 7, 'b'}}); }, nullptr,
     "VZINE.CMP", "font 7", std::nullopt, 1},
    {"21 main entries", [](fixtures::IssueFiles& f) { f.pages = Pages({Text("a")}, true, 19); },
     nullptr, "VZINE.CMP", "21 main entries", 1, std::nullopt},
    {"truncated picture",
     [](fixtures::IssueFiles& f) {
       // A PCX palette block is 769 bytes: a marker and 256 colours of three bytes. The other 200
       // come off the end of the encoded rows.
       f.background.resize(f.background.size() - 769 - 200);  // no palette, rows missing
     },
     nullptr, "VBZINE.INF", "truncated", std::nullopt, std::nullopt},
    {"5-byte vzine.ini", [](fixtures::IssueFiles&) {},
     [](const fs::path& dir) { fixtures::WriteBytes(dir / "vzine.ini", {1, 7, 1, 7, 0}); },
     "vzine.ini", "5 bytes", std::nullopt, std::nullopt},
    {"colour 16", [](fixtures::IssueFiles& f) { f.pages = Pages({{3, 16, 'a'}}); }, nullptr,
     "VZINE.CMP", "colour 16", std::nullopt, 1},
    {"unclosed span", [](fixtures::IssueFiles& f) { f.pages = Pages({{4, 2, 'a', 'b'}}); },
     nullptr, "VZINE.CMP", "not closed", std::nullopt, 1},
    {"second section for an entry",
     [](fixtures::IssueFiles& f) {
       // Built by hand because Pages() writes a section count of 0. All offsets are 0, so no
       // article has to follow.
       std::vector<uint8_t> out{0, 2};
       AppendEntry(out, "Secao", 0);
       AppendEntry(out, "Sair", 0);
       out.push_back(2);
       for (int i = 0; i < 2; ++i) {
         // Owner 1 and one entry, the same in both rounds: the repeated owner is the defect.
         out.insert(out.end(), {1, 1});
         AppendEntry(out, "Artigo", 0);
       }
       f.pages = out;
     },
     nullptr, "VZINE.CMP", "a second section", std::nullopt, std::nullopt},
    {"mouse pointer missing", [](fixtures::IssueFiles&) {},
     [](const fs::path& dir) { fs::remove(dir / "MOUSE.PCX"); }, "MOUSE.PCX", "missing",
     std::nullopt, std::nullopt},
    // The reader refuses these; check must too, as errors.
    {"pointer of 256 x 256",
     [](fixtures::IssueFiles& f) {
       f.pointer = gfx::EncodePcx(256, 256, std::vector<uint8_t>(256 * 256, 1), {});
     },
     nullptr, "MOUSE.PCX", "Memoria insuficiente", std::nullopt, std::nullopt},
    {"case twins of VZINE.CMP", [](fixtures::IssueFiles&) {},
     [](const fs::path& dir) { fs::copy_file(dir / "VZINE.CMP", dir / "vzine.cmp"); },
     "VZINE.CMP", "VZINE.CMP, vzine.cmp differ only in case", std::nullopt, std::nullopt},
    {"case twins of vzine.ini", [](fixtures::IssueFiles&) {},
     [](const fs::path& dir) { fs::copy_file(dir / "vzine.ini", dir / "VZINE.INI"); },
     "vzine.ini", "VZINE.INI, vzine.ini differ only in case", std::nullopt, std::nullopt},
    {"bytes after the sixth in VZINE.CRC", [](fixtures::IssueFiles&) {},
     [](const fs::path& dir) {
       // The six bytes of the checksums stay as they were, so the length is all that is wrong.
       auto crc = fixtures::ReadBytes(dir / "VZINE.CRC");
       crc.push_back(0x5A);
       fixtures::WriteBytes(dir / "VZINE.CRC", crc);
     },
     "VZINE.CRC", "7 bytes; it holds three 16-bit checksums, 6 bytes, no more", std::nullopt,
     std::nullopt},
    // Refused from its size: nothing of its 8 GiB is read.
    {"sparse VZINE.CMP of 8 GiB", [](fixtures::IssueFiles&) {},
     [](const fs::path& dir) { fs::resize_file(dir / "VZINE.CMP", uint64_t{8} << 30); },
     "VZINE.CMP", "8589934592 bytes: past 2 GiB - 1", std::nullopt, std::nullopt},
};
// clang-format on

class VzmakeCheckDamage : public testing::TestWithParam<Damage> {};

// Takes a fresh GoodIssue through `damage`, the write, `after_write` and the check, in that order.
// The undamaged issue has no findings, so the one error must come from the defect.
TEST_P(VzmakeCheckDamage, FindsExactlyTheDefect) {
  const Damage& d = GetParam();
  fixtures::IssueFiles files = GoodIssue();
  d.damage(files);
  fixtures::TempDir dir;
  fixtures::WriteIssue(dir.path(), files);
  if (d.after_write) d.after_write(dir.path());

  const vzmake::Findings findings = vzmake::CheckIssue(dir.path());
  const auto errors = Errors(findings);
  // Has to stop the test on failure, as errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u) << vzmake::FormatFindings(findings);
  EXPECT_EQ(errors[0].file, d.file);
  EXPECT_NE(errors[0].reason.find(d.reason), std::string::npos) << errors[0].reason;
  // An unset offset or line means that the case makes no claim about it, not that the finding must
  // lack one.
  if (d.offset) {
    EXPECT_EQ(errors[0].offset, d.offset);
  }
  if (d.line) {
    EXPECT_EQ(errors[0].line, d.line);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, VzmakeCheckDamage, testing::ValuesIn(kDamages),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // GoogleTest takes letters, digits and underscores in these names:
                           // "5-byte vzine.ini" becomes "5_byte_vzine_ini". The cast matters
                           // because isalnum is undefined for a negative char.
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Lines the reader draws but that are probably not what was meant.
TEST(VzmakeCheck, WarnsWithoutFailing) {
  fixtures::IssueFiles files = GoodIssue();
  // With its terminator this is 65 bytes, far from the 256 that are an error, so the width alone
  // is reported.
  const std::string wide(64, 'w');
  // Line 2 ends in a font code whose parameter is the terminator (line 3 is
  // the empty rest); line 5 holds only such a code, a deliberate switch.
  files.pages = Pages({Text(wide), {'a', 6, 0}, {'b'}, {6}});
  fixtures::TempDir dir;
  fixtures::WriteIssue(dir.path(), files);
  const vzmake::Findings findings = vzmake::CheckIssue(dir.path());
  EXPECT_FALSE(findings.HasErrors()) << vzmake::FormatFindings(findings);
  const std::string listing = vzmake::FormatFindings(findings);
  EXPECT_NE(listing.find("line 1: warning: line is 64 cells wide"), std::string::npos) << listing;
  EXPECT_NE(listing.find("line 2: warning: font code at the end"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("line 5"), std::string::npos) << listing;
}

// The exit codes a script can rely on: 0 for no errors, 1 for errors in the issue, 2 for a command
// that cannot be carried out as given.
TEST(VzmakeCheck, ExitCodes) {
  fixtures::TempDir good, bad;
  fixtures::WriteIssue(good.path(), GoodIssue());
  fixtures::IssueFiles damaged = GoodIssue();
  // The format byte, the first of the file, hence "offset 0" in the message below.
  damaged.pages[0] = 1;
  fixtures::WriteIssue(bad.path(), damaged);

  const auto ok = fixtures::RunProgram("vzmake", good.path(), {"check", "."});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  const auto defect = fixtures::RunProgram("vzmake", bad.path(), {"check", "."});
  EXPECT_EQ(defect.exit_code, 1);
  EXPECT_NE(defect.err.find("VZINE.CMP: offset 0: error: format byte is 1, not 0"),
            std::string::npos)
      << defect.err;
  EXPECT_EQ(fixtures::RunProgram("vzmake", good.path(), {"check"}).exit_code, 2);
  // A directory that does not exist counts as misuse (2), not as a defective issue (1).
  EXPECT_EQ(fixtures::RunProgram("vzmake", good.path(), {"check", "nowhere"}).exit_code, 2);
}

}  // namespace
