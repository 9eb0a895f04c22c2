// The reader's start-up as a user sees it on the text screen: the data-file
// check, the configuration and the music list, with every failure's message
// and exit code.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"

namespace {

using fixtures::IssueFiles;
using fixtures::RunProgram;
using fixtures::TempDir;
namespace fs = std::filesystem;

const std::string kCheckHeader = "Checando arquivos :\r\n\n";
// One "o" stands for each block of 16384 bytes begun, and each of these small files fits in one.
const std::string kAllChecked = kCheckHeader +
                                "Checando : VZINE.CMP o Ok!\n"
                                "Checando : MOUSE.PCX o Ok!\n"
                                "Checando : VBZINE.INF o Ok!\n";
// Code page 437 c-cedilla and a-umlaut, as UTF-8.
const std::string kMismatchLines =
    "\a\aErro na valida\u00e7\u00e4o do arquivo !!!\n"
    "N\u00e4o modifique os arquivos de dados do VZINE !!!\n";

TEST(DataCheck, MatchingFilesPrintOneOPerBlockAndOk) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.out.substr(0, kAllChecked.size()), kAllChecked);
}

TEST(DataCheck, ProgressShowsTheNumberOfBlocks) {
  struct Case {
    size_t bytes;
    // The count rounds up but is never zero: an empty file still shows one "o", a full block adds
    // no second, and 3 * 16384 + 1 = 49153 bytes need four.
    const char* progress;
  } cases[] = {{0, "o"}, {16384, "o"}, {16385, "oo"}, {3 * 16384 + 1, "oooo"}};
  for (const Case& c : cases) {
    TempDir dir;
    IssueFiles files = fixtures::SmallIssue();
    // Extra bytes after the structure header are never read by it.
    files.pages.resize(std::max(files.pages.size(), c.bytes), 0xAA);
    // The resize above never shortens the file, so the empty case has to clear it separately.
    if (c.bytes == 0) files.pages.clear();
    fixtures::WriteIssue(dir.path(), files);
    const auto run = RunProgram("vzine", dir.path());
    const std::string expected = "Checando : VZINE.CMP " + std::string(c.progress) + " Ok!\n";
    // Just the first file's line is compared, because what follows depends on the contents: the
    // empty file passes the check but has no header for the structure step.
    EXPECT_EQ(run.out.substr(kCheckHeader.size(), expected.size()), expected) << c.bytes;
  }
}

TEST(DataCheck, MismatchInTheSecondFileStopsBeforeTheThird) {
  TempDir dir;
  IssueFiles files = fixtures::SmallIssue();
  fixtures::WriteIssue(dir.path(), files);
  // The checksum list was written for the intact file; flipping one bit afterwards, in the middle
  // and without changing the size, leaves the checksum as the only thing that can tell.
  files.pointer[files.pointer.size() / 2] ^= 0x01;
  fixtures::WriteBytes(dir.path() / "MOUSE.PCX", files.pointer);
  // Were the third file read, its absence would end the run with code 3.
  fs::remove(dir.path() / "VBZINE.INF");
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.out, kCheckHeader + "Checando : VZINE.CMP o Ok!\n" + "Checando : MOUSE.PCX o\n" +
                         kMismatchLines);
  // A mismatch ends the run with code 0, unlike a file that cannot be opened, which gives 3; the
  // message alone tells of it.
  EXPECT_EQ(run.exit_code, 0);
}

TEST(DataCheck, UnopenableDataFileEndsWithCodeThree) {
  for (const bool as_directory : {false, true}) {
    TempDir dir;
    fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
    fs::remove(dir.path() / "VZINE.CMP");
    // On a POSIX host a directory can be opened for reading and fails only at the first read. Both
    // cases must give the same message, with no "o" before it.
    if (as_directory) fs::create_directory(dir.path() / "VZINE.CMP");
    const auto run = RunProgram("vzine", dir.path());
    EXPECT_EQ(run.out, kCheckHeader + "Checando : VZINE.CMP Erro de acesso ao arquivo !\a\n");
    EXPECT_EQ(run.exit_code, 3);
  }
}

TEST(DataCheck, MissingChecksumListIsReportedByName) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  fs::remove(dir.path() / "VZINE.CRC");
  const auto run = RunProgram("vzine", dir.path());
  // The check header is absent from the expected output: the list has to be found before anything
  // about the data files is printed.
  EXPECT_EQ(run.out, "\nError : Arquivo nao encontrado -> VZINE.CRC\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(DataCheck, ShortChecksumListEndsThroughTheIoCheck) {
  TempDir dir;
  const IssueFiles files = fixtures::SmallIssue();
  fixtures::WriteIssue(dir.path(), files);
  std::vector<uint8_t> list = fixtures::CrcList(files);
  // Four bytes last for the first two files, as the Ok for MOUSE.PCX below shows; the run ends
  // when the entry of the third is read.
  list.resize(4);
  fixtures::WriteBytes(dir.path() / "VZINE.CRC", list);
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_NE(run.err.find("100"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("MOUSE.PCX o Ok!"), std::string::npos);
}

TEST(Configuration, MissingFileNamesTheSetUpProgram) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  fs::remove(dir.path() / "vzine.ini");
  const auto run = RunProgram("vzine", dir.path());
  // Comparing the whole output fixes the order: the configuration is read after all three files
  // are checked and before any line of the music list.
  EXPECT_EQ(
      run.out,
      kAllChecked + "\nError : Arquivo nao encontrado -> VZINE.INI, rode o program VZSETUP...\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Configuration, ShortFileEndsWithTheIoResultAsExitCode) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  // Five of the nine bytes of a full configuration, so the file opens but the reading runs out
  // partway.
  fixtures::WriteBytes(dir.path() / "vzine.ini", {1, 7, 1, 7, 0});
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_NE(run.err.find("100"), std::string::npos) << run.err;
}

TEST(Structure, FormatByteOtherThanZeroIsDamage) {
  TempDir dir;
  IssueFiles files = fixtures::SmallIssue();
  // Changed before the issue is written, so the checksum list fits the changed file and the run
  // gets past the data check to the structure.
  files.pages[0] = 1;
  fixtures::WriteIssue(dir.path(), files);
  const auto run = RunProgram("vzine", dir.path());
  // The total is already printed, so the structure is examined after the music scan; its message,
  // 22 characters with the line end, must be the last output.
  EXPECT_NE(run.out.find("TOTAL :"), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 22), "ERRO NA ESTRUTURA !!!\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Structure, TruncatedHeaderEndsThroughTheIoCheck) {
  TempDir dir;
  IssueFiles files = fixtures::SmallIssue();
  // Cut before writing, so the checksum still matches and the short read happens in the header
  // itself, giving the same code 100 as the other short files.
  files.pages.resize(40);
  fixtures::WriteIssue(dir.path(), files);
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(run.exit_code, 100);
}

}  // namespace
