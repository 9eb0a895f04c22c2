// The music list of the start-up: which files count, in what order, and
// where they are searched.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"

namespace {

using fixtures::RunProgram;
using fixtures::TempDir;
namespace fs = std::filesystem;

// Writes a single zero byte, so no file here holds module data: the listings expected below rest
// on names alone.
void Touch(const fs::path& path) { fixtures::WriteBytes(path, {0}); }

// The part of the output between the check and the end of the list.
std::string MusicList(const std::string& out) {
  // Both ends are fixed texts. The first marker is 17 characters long and the second 12, so the
  // result begins right after the line of the last checked file and includes the whole total line.
  const size_t start = out.find("VBZINE.INF o Ok!\n");
  const size_t end = out.find(" musicas...\n");
  // With a marker missing the whole output comes back, so the failed comparison shows what the
  // program printed instead.
  if (start == std::string::npos || end == std::string::npos) return out;
  return out.substr(start + 17, end + 12 - start - 17);
}

TEST(MusicScan, ListsBySubstringRuleInNameOrderWithAliases) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  for (const char* name :
       {"b.mod", "a.s3m", "README.TXT", "x.tmo", "song with long name.mod", "M", "tune.xm"}) {
    Touch(dir.path() / name);
  }
  // Its extension is that of B.MOD, so only its being a directory keeps it out of the total of 5.
  fs::create_directory(dir.path() / "DIR.MOD");  // directories are not listed
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(MusicList(run.out),
            "Musicas disponiveis -> A.S3M\n"
            "Musicas disponiveis -> B.MOD\n"
            "Musicas disponiveis -> M\n"
            "Musicas disponiveis -> SONGWI~1.MOD\n"
            "Musicas disponiveis -> X.TMO\n"
            "\rTOTAL :  5 musicas...\n");
}

// The issue's own files lie in the searched directory too, so the zero also shows that none of
// them counts as music.
TEST(MusicScan, NoMusicGivesTotalZero) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_EQ(MusicList(run.out), "\rTOTAL :  0 musicas...\n");
}

TEST(MusicScan, OneParameterNamesTheDirectoryDosOrHostStyle) {
  for (const std::string parameter : {"mods", "MODS\\", "./mods"}) {
    TempDir dir;
    fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
    fs::create_directory(dir.path() / "mods");
    Touch(dir.path() / "mods" / "tune.mod");
    // A decoy: if the parameter were ignored, HERE.MOD would be listed in place of TUNE.MOD.
    Touch(dir.path() / "here.mod");
    const auto run = RunProgram("vzine", dir.path(), {parameter});
    EXPECT_EQ(MusicList(run.out), "Musicas disponiveis -> TUNE.MOD\n\rTOTAL :  1 musicas...\n")
        << parameter;
  }
}

TEST(MusicScan, TwoParametersSearchTheCurrentDirectory) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  fs::create_directory(dir.path() / "mods");
  Touch(dir.path() / "mods" / "tune.mod");
  Touch(dir.path() / "here.mod");
  // The first parameter names a directory that exists and holds a module, so HERE.MOD alone in the
  // list shows that a second parameter makes the first one void.
  const auto run = RunProgram("vzine", dir.path(), {"mods", "other"});
  EXPECT_EQ(MusicList(run.out), "Musicas disponiveis -> HERE.MOD\n\rTOTAL :  1 musicas...\n");
}

TEST(MusicScan, DirectoryThatDoesNotExistHoldsNoMusicDosOrHostStyle) {
  for (const std::string parameter : {"NOWHERE\\", "./nowhere", "/nonexistent/dir"}) {
    TempDir dir;
    fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
    // Falling back to the current directory would list this file and give a total of 1.
    Touch(dir.path() / "here.mod");
    const auto run = RunProgram("vzine", dir.path(), {parameter});
    EXPECT_EQ(MusicList(run.out), "\rTOTAL :  0 musicas...\n") << parameter << run.err;
  }
}

TEST(MusicScan, MoreThanAHundredModulesKeepTheFirstHundred) {
  TempDir dir;
  fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
  // Names run from S000 to S102. The zero padding makes name order equal number order, so S099 is
  // the hundredth and last one kept, S100 the first one dropped, and 103 - 100 = 3 are reported on
  // standard error.
  for (int i = 0; i < 103; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%03d.MOD", i);
    Touch(dir.path() / name);
  }
  const auto run = RunProgram("vzine", dir.path());
  EXPECT_NE(run.out.find("-> S099.MOD\n"), std::string::npos);
  EXPECT_EQ(run.out.find("-> S100.MOD\n"), std::string::npos);
  EXPECT_NE(run.out.find("\rTOTAL :100 musicas...\n"), std::string::npos);
  EXPECT_NE(run.err.find("3 more music files left out"), std::string::npos) << run.err;
}

}  // namespace
