// Every file the start-up reads may be missing, empty, truncated, a
// directory, unreadable or huge: each ends with its message and exit code,
// never a crash or a hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"

namespace {

using fixtures::RunProgram;
using fixtures::TempDir;
namespace fs = std::filesystem;

// One damaged file and how the run must end. Several failures end with exit code 0, like a normal
// run, so the message is what tells them apart.
struct BadFileCase {
  const char* file;
  enum { Missing, Empty, Directory, Truncated } kind;
  int exit_code;
  const char* message;  // expected on standard output (or error for code 100)
};

// Removing first covers Missing and clears the name for create_directory, which could not replace
// a file. Truncated leaves two bytes. The enum has no name, so decltype is the way to spell its
// type.
void MakeBad(const fs::path& path, decltype(BadFileCase::kind) kind) {
  fs::remove(path);
  if (kind == BadFileCase::Empty) fixtures::WriteBytes(path, {});
  if (kind == BadFileCase::Directory) fs::create_directory(path);
  if (kind == BadFileCase::Truncated) fixtures::WriteBytes(path, {0, 1});
}

TEST(BadInput, EachStartUpFileFailsWithItsMessage) {
  const BadFileCase cases[] = {
      {"VZINE.CRC", BadFileCase::Missing, 0, "Error : Arquivo nao encontrado -> VZINE.CRC\n"},
      {"VZINE.CRC", BadFileCase::Directory, 0, "Error : Accesso negado -> VZINE.CRC\n"},
      {"VZINE.CRC", BadFileCase::Empty, 100, "100"},
      {"MOUSE.PCX", BadFileCase::Missing, 3, "Erro de acesso ao arquivo !\a\n"},
      {"MOUSE.PCX", BadFileCase::Directory, 3, "Erro de acesso ao arquivo !\a\n"},
      {"vzine.ini", BadFileCase::Missing, 0, "Arquivo nao encontrado -> VZINE.INI, rode"},
      {"vzine.ini", BadFileCase::Directory, 0, "Accesso negado -> VZINE.INI, rode"},
      {"vzine.ini", BadFileCase::Empty, 100, "100"},
      {"vzine.ini", BadFileCase::Truncated, 100, "100"},
  };
  for (const BadFileCase& c : cases) {
    // A new directory with a complete issue for each case, so that the one damaged file is the
    // only cause of the failure.
    TempDir dir;
    fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
    MakeBad(dir.path() / c.file, c.kind);
    const auto run = RunProgram("vzine", dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.file << " " << c.kind;
    const std::string& text = c.exit_code == 100 ? run.err : run.out;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.file << " " << c.kind << ": " << text;
  }
}

TEST(BadInput, ChangedDataFilesAreRefusedWhateverTheirSize) {
  // An empty picture and a large one both fail the check rather than the
  // picture loader, since their checksums were published for other bytes.
  for (const size_t bytes : {size_t{0}, size_t{3} << 20}) {
    TempDir dir;
    fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
    fixtures::WriteBytes(dir.path() / "VBZINE.INF", std::vector<uint8_t>(bytes, 0x5A));
    const auto run = RunProgram("vzine", dir.path());
    // The refusal exits with 0 too, so the message below is the real evidence.
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("N\u00e4o modifique os arquivos de dados do VZINE !!!\n"),
              std::string::npos);
  }
}

TEST(BadInput, UnreadableDataFileIsAnAccessError) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  // Clears the owner's read permission as well, so the file exists but an ordinary user can't open
  // it.
  fs::permissions(dir.path() / "VZINE.CMP", fs::perms::none);
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.out.find("Erro de acesso ao arquivo !\a\n"), std::string::npos);
}

// The size is 2^32 + 2836, so a size cut to 32 bits would read 2836 and look like that of a small
// file. The 1 is widened before the shift because shifting a 32-bit int by 32 is undefined.
TEST(BadInput, DataFileTooLargeForDosIsAnAccessErrorNotAnEndlessCheck) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  // Sparse: 4 GiB + 2,836 bytes of holes cost no disk.
  fs::resize_file(dir.path() / "VZINE.CMP", (uintmax_t{1} << 32) + 2836);
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.out.find("Erro de acesso ao arquivo !\a\n"), std::string::npos) << run.out;
}

TEST(BadInput, TwinDataFilesDifferingOnlyInCaseAreRefused) {
  // The check must never protect one file while the reader opens another.
  TempDir dir;
  const fixtures::IssueFiles issue = fixtures::SmallIssue();
  fixtures::WriteIssue(dir.path(), issue);
  std::vector<uint8_t> altered = issue.pages;
  // Flips bits in the last byte only, so the altered copy keeps its length and differs in content.
  // The test needs a file system that tells names apart by case; elsewhere the second write would
  // replace the first file.
  altered.back() ^= 0xFF;
  fixtures::WriteBytes(dir.path() / "vzine.cmp", altered);
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.out.find("Erro de acesso ao arquivo !\a\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("several host files answer to the DOS name VZINE.CMP"), std::string::npos)
      << run.err;
}

TEST(BadInput, ReaderOnAFullDiskIsAFailure) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  // /dev/full can be opened but fails writes with a no-space error. Standard error is not
  // redirected, so the complaint about standard output can still be read.
  const auto run =
      fixtures::RunShell(dir.path(), "VZ_HEADLESS=1 VZ_INPUT=/dev/null " +
                                         fixtures::ProgramPath("vzine") + " >/dev/full");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("cannot write standard output"), std::string::npos) << run.err;
}

TEST(BadInput, ReaderWritesNothingIntoTheIssueDirectory) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  size_t before = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++before;
  // Enter after the wait lets the run end with 0, where a script without keys ends in 124. Entries
  // are counted before and after at the top level, so a file added there shows up as a higher
  // count.
  const auto run = RunProgram("vzine", dir.path(), {}, "wait 3000\nkey Enter\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  size_t after = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++after;
  EXPECT_EQ(after, before);
}

}  // namespace

namespace {

TEST(BadInput, ConfigurationBytesOutsideTheirRangesEachGiveOneLineAndTheReaderGoesOn) {
  struct Case {
    std::array<uint8_t, 9> config;
    std::vector<std::string> lines;  // on standard error, in this order
  };
  // The first four bytes are device, rate row, DMA channel and IRQ, and complaints come in that
  // order. The last two cases break two values each, to show that one complaint does not hide the
  // next.
  const Case cases[] = {
      {{17, 7, 1, 7, 0, 0, 2, 1, 0}, {"vzine: vzine.ini: device byte 17 is outside 1..16\n"}},
      {{2, 14, 1, 7, 0, 0, 2, 1, 0}, {"vzine: vzine.ini: rate row 14 is outside 1..13\n"}},
      {{2, 7, 2, 9, 0, 0, 2, 1, 0},
       {"vzine: vzine.ini: DMA channel 2 is not an 8-bit channel (0, 1, 3)\n",
        "vzine: vzine.ini: IRQ 9 is not one a Sound Blaster uses (2, 3, 5, 7, 10)\n"}},
      {{0, 0, 1, 7, 0, 0, 2, 1, 0},
       {"vzine: vzine.ini: device byte 0 is outside 1..16\n",
        "vzine: vzine.ini: rate row 0 is outside 1..13\n"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fixtures::IssueFiles issue = fixtures::SmallIssue();
    issue.config = c.config;
    fixtures::WriteIssue(dir.path(), issue);
    const auto run = RunProgram("vzine", dir.path());
    // Into the main menu, which waits for a key the empty script lacks.
    EXPECT_EQ(run.exit_code, 124) << int(c.config[0]) << ": " << run.err;
    std::string expected;
    for (const std::string& line : c.lines) expected += line;
    // The complaints must be the first thing on standard error. The search after them starts where
    // the expected text ends, so one more line naming the file would fail the test.
    EXPECT_EQ(run.err.substr(0, expected.size()), expected) << run.err;
    EXPECT_EQ(run.err.find("vzine.ini", expected.size()), std::string::npos) << run.err;
  }
}

}  // namespace
