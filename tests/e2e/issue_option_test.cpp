// vzine --issue: an issue read from anywhere, in a directory or a zip file,
// and the messages of a run that finds no issue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "magazine_builder.h"
#include "reader_screens.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::RunResult;
using fixtures::TempDir;
using fixtures::ZipMember;

// Holds no key, so the reader is still waiting at the menu when the script runs out; the runs that
// use it therefore expect exit code 124.
const std::string kMenuShot = "wait 3000\nshot menu.png\n";
// Opens the article and exports it from its first page.
const std::string kExport =
    "wait 3000\nkey Enter\nwait 5000\nkey Down\nkey Down\nkey Enter\nwait 5000\n";

// Entry 1 opens the article, so a single Enter from the main menu reaches it; the last entry is
// there to end the reader.
fixtures::IssueFiles ArticleIssue() {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  e2e::TestArticle article{e2e::NumberedLines("linha", 40)};  // two pages
  issue.pages = e2e::PagesFile({{"Artigo", 0}, {"Sair"}}, {article});
  return issue;
}

// Binary mode keeps each "\r\n" as it stands for the comparisons. A file that can't be opened
// reads as an empty string, so a missing export fails the caller's text check.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The issue's files as members of a zip, below `folder`, deflated.
std::vector<ZipMember> IssueMembers(const fs::path& issue_dir, const std::string& folder) {
  std::vector<ZipMember> members;
  // `folder` is put straight before each file name, so it must end in a slash. It also gets an
  // entry of its own, without data, ahead of the files; when empty, the files lie at the root of
  // the zip.
  if (!folder.empty()) members.push_back({folder, {}});
  for (const auto& entry : fs::directory_iterator(issue_dir)) {
    members.push_back(
        {folder + entry.path().filename().string(), fixtures::ReadBytes(entry.path()), true});
  }
  return members;
}

// EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value:
// after a failed read the caller goes on with whatever frame is left.
platform::Frame Shot(const fs::path& path) {
  platform::Frame frame;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(path.string(), frame, error)) << error;
  return frame;
}

// `dir` is both the working directory and the place where shots land. `tmp` is handed over as
// TMPDIR, so a test that keeps it apart can see whether an unpacked copy was left behind.
RunResult Reader(const fs::path& dir, const std::vector<std::string>& args,
                 const std::string& script, const fs::path& tmp) {
  return fixtures::RunProgram("vzine", dir, args, script,
                              {{"VZ_SHOTS", dir.string()}, {"TMPDIR", tmp.string()}});
}

TEST(IssueOption, ADirectoryOrAZipIsReadFromAnywhereAsFromInside) {
  TempDir issue;
  fixtures::WriteIssue(issue.path(), ArticleIssue());
  // The reference run, started inside the issue without arguments: its output and menu picture are
  // what the two --issue runs must reproduce.
  const RunResult inside = Reader(issue.path(), {}, kMenuShot, issue.path());
  ASSERT_EQ(inside.exit_code, 124) << inside.err;
  const platform::Frame menu = Shot(issue.path() / "menu.png");
  ASSERT_TRUE(e2e::MainMenuShown(menu));
  // The shot was written among the issue's files, and IssueMembers would pack it into the zip with
  // them.
  fs::remove(issue.path() / "menu.png");

  TempDir elsewhere;
  TempDir tmp;
  fixtures::WriteBytes(elsewhere.path() / "ed12.zip",
                       fixtures::ZipFile(IssueMembers(issue.path(), "ed12/")));
  // One path is absolute, the other relative to the reader's working directory.
  for (const std::string& path : {issue.path().string(), std::string("ed12.zip")}) {
    const RunResult run = Reader(elsewhere.path(), {"--issue", path}, kMenuShot, tmp.path());
    EXPECT_EQ(run.exit_code, 124) << path << ": " << run.err;
    EXPECT_EQ(run.out, inside.out) << path;  // the same check, the same files
    EXPECT_TRUE(e2e::SameFrame(Shot(elsewhere.path() / "menu.png"), menu)) << path;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << path << ": the unpacked copy is removed";
  }
}

// From a directory the export lands in it; from a zip, in the directory the
// reader was started from (the unpacked copy ends with the run).
TEST(IssueOption, ExportsAreKept) {
  TempDir issue;
  fixtures::WriteIssue(issue.path(), ArticleIssue());
  TempDir elsewhere;
  TempDir tmp;
  const RunResult from_dir =
      Reader(elsewhere.path(), {"--issue=" + issue.path().string()}, kExport, tmp.path());
  EXPECT_EQ(from_dir.exit_code, 124) << from_dir.err;
  const std::string exported = ReadText(issue.path() / "velozine.exp");
  EXPECT_NE(exported.find("     linha 40\r\n"), std::string::npos) << exported;
  EXPECT_FALSE(fs::exists(elsewhere.path() / "velozine.exp"));

  fixtures::WriteBytes(
      elsewhere.path() / "ed12.zip",
      fixtures::ZipFile(IssueMembers(issue.path(), "")));  // holds velozine.exp too
  // An export file already in place must be added to, not replaced.
  fixtures::WriteBytes(elsewhere.path() / "velozine.exp", Bytes("old\r\n"));
  for (int run = 0; run < 2; ++run) {
    const RunResult from_zip =
        Reader(elsewhere.path(), {"--issue", "ed12.zip"}, kExport, tmp.path());
    EXPECT_EQ(from_zip.exit_code, 124) << from_zip.err;
  }
  // Exact equality: the old line, then one export per run. The velozine.exp packed in the zip must
  // add nothing.
  EXPECT_EQ(ReadText(elsewhere.path() / "velozine.exp"), "old\r\n" + exported + exported);
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST(IssueOption, NoIssueHereSaysWhatWasLookedForAndHowToNameOne) {
  TempDir empty;
  TempDir tmp;
  for (const auto& args : {std::vector<std::string>{}, {"--issue", empty.path().string()}}) {
    const RunResult run = Reader(tmp.path(), args, "", tmp.path());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("Arquivo nao encontrado -> VZINE.CRC"), std::string::npos) << run.out;
    // The message gives the resolved path, so the expected one is made canonical too, in case the
    // temporary directory is reached through a symbolic link.
    const fs::path where = args.empty() ? tmp.path() : empty.path();
    EXPECT_NE(run.err.find("vzine: no issue in " + fs::canonical(where).string() +
                           " (looked for VZINE.CRC"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("vzine --issue DIR or vzine --issue FILE.zip"), std::string::npos);
  }
}

TEST(IssueOption, WhatIsNoIssueIsRefusedWithExitTwoAndNothingWritten) {
  TempDir dir;
  TempDir tmp;
  // With this member an archive gets past the "holds no VZINE.CMP" refusal, so the two zips that
  // include it are refused for their own defect.
  const ZipMember key{"iss/VZINE.CMP", Bytes("pages")};
  fixtures::WriteBytes(dir.path() / "notes.txt", Bytes("just text"));
  fixtures::WriteBytes(dir.path() / "nokey.zip",
                       fixtures::ZipFile({{"iss/VZINE.CRC", Bytes("x")}}));
  // The member holds 4 bytes but declares 0xFFFFFF00 = 4294967040; with the 5 bytes of "pages"
  // that makes the 4294967045 in the expected message.
  fixtures::WriteBytes(dir.path() / "bomb.zip",
                       fixtures::ZipFile({key, {"iss/BIG.MOD", Bytes("tiny"), true, 0xFFFFFF00u}}));
  fixtures::WriteBytes(dir.path() / "climb.zip",
                       fixtures::ZipFile({key, {"iss/../../outside.txt", Bytes("x")}}));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--issue", "notes.txt"},
       "vzine: notes.txt: is not an issue: neither a directory nor a zip file"},
      {{"--issue", "missing"}, "vzine: missing: No such file or directory"},
      {{"--issue", "nokey.zip"}, "vzine: nokey.zip: holds no VZINE.CMP: it is not an issue"},
      {{"--issue", "bomb.zip"},
       "vzine: bomb.zip: would unpack to 4294967045 bytes, more than the 512 MiB"},
      {{"--issue", "climb.zip"},
       "vzine: climb.zip: has a member whose name climbs out of its folder"},
      {{"--issue"}, "vzine: --issue needs an issue's directory or zip file"},
  };
  for (const Case& c : cases) {
    const RunResult run = Reader(dir.path(), c.args, "", tmp.path());
    EXPECT_EQ(run.exit_code, 2) << c.message;
    // rfind from position 0 matches only at the very start, so the message must come first on
    // standard error, though more text may follow.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << c.message;
  }
  // "iss/.." cancels out and the second ".." climbs one level, so from the working directory the
  // member would land here.
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "outside.txt"));
}

}  // namespace
