// vzsetup writes exactly the 9 bytes the reader reads, and refuses values
// the reader cannot use.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/program_run.h"

namespace {

using fixtures::ReadBytes;
using fixtures::RunProgram;
using fixtures::TempDir;

// The expected vector is the whole file: 14 for the device, 13 for the rate, DMA 3, IRQ 5, and
// byte 6 is 1 for the filter. "--halve on" adds no 1 of its own: the other four bytes are 0.
TEST(Vzsetup, OptionsWriteTheNineBytes) {
  TempDir dir;
  const auto run = RunProgram("vzsetup", dir.path(),
                              {"--device", "dma-sb-stereo", "--rate", "22000", "--dma", "3",
                               "--irq", "5", "--filter", "on", "--halve", "on"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir.path() / "vzine.ini"),
            (std::vector<uint8_t>{14, 13, 3, 5, 0, 0, 1, 0, 0}));
}

// Both runs share one directory. The second names only the filter, so device and rate can come
// only from the file the first run left.
TEST(Vzsetup, ChangesStartFromTheExistingFile) {
  TempDir dir;
  ASSERT_EQ(RunProgram("vzsetup", dir.path(), {"--device", "Adlib", "--rate", "12000"}).exit_code,
            0);
  ASSERT_EQ(RunProgram("vzsetup", dir.path(), {"--filter", "on"}).exit_code, 0);
  const auto bytes = ReadBytes(dir.path() / "vzine.ini");
  // Stops the test before the indexing below could read past a short file.
  ASSERT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes[0], 3);  // Adlib is row 2
  // The rates in these tests fit Hz / 1000 - 9: 12000 gives 3, 10000 gives 1, 15000 gives 6 and
  // 22000 gives 13.
  EXPECT_EQ(bytes[1], 3);  // 12000 Hz
  EXPECT_EQ(bytes[6], 1);
  // Reads the file back through the program itself, so the stored bytes must turn into the same
  // names and numbers again.
  const auto show = RunProgram("vzsetup", dir.path(), {"--show"});
  EXPECT_NE(show.out.find("device=Adlib\nrate=12000\n"), std::string::npos) << show.out;
}

TEST(Vzsetup, BadValuesAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    // A part of the message on standard error, enough to show that the user is told which value or
    // option was wrong.
    const char* reason;
  } cases[] = {
      {{"--device", "Gravis"}, "Gravis"},
      {{"--rate", "44100"}, "44100"},
      {{"--rate", "fast"}, "fast"},
      {{"--dma", "2"}, "DMA channel 2"},
      {{"--irq", "4"}, "IRQ 4"},
      {{"--filter", "maybe"}, "on or off"},
      {{"--volume", "3"}, "unknown option --volume"},
      {{"--rate"}, "needs a value"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that a file written by one case cannot upset the check for
    // its absence in the next.
    TempDir dir;
    const auto run = RunProgram("vzsetup", dir.path(), c.args);
    // Code 2 stands for a bad command line; files that cannot be used give 1, as tested further
    // down.
    EXPECT_EQ(run.exit_code, 2) << c.args[0];
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "vzine.ini"));
  }
}

TEST(Vzsetup, MenuAsksAgainAfterABadValueAndSaves) {
  TempDir dir;
  // The answers in order: 1 picks the device, 99 is refused, 12 is taken; 2 picks the rate, 9999
  // is refused, 15000 is taken; 7 saves. If a refusal did not ask again, the later answers would
  // land on the wrong questions.
  const auto run = RunProgram("vzsetup", dir.path(), {}, "", {}, "1\n99\n12\n2\n9999\n15000\n7\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Invalid value"), std::string::npos);
  const auto bytes = ReadBytes(dir.path() / "vzine.ini");
  ASSERT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes[0], 13);  // row 12, DMA-SB-Mono
  EXPECT_EQ(bytes[1], 6);   // 15000 Hz
}

TEST(Vzsetup, MenuLeftWithoutSavingWritesNothing) {
  TempDir dir;
  // A device is chosen first, so there is a change to drop when 8 leaves the menu. Leaving this
  // way still counts as success.
  const auto run = RunProgram("vzsetup", dir.path(), {}, "", {}, "1\n3\n8\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "vzine.ini"));
}

TEST(Vzsetup, FilesThatAreNoConfigurationAreRefusedWithExitOne) {
  TempDir dir;
  // A directory under the configuration's name: the path exists, yet it cannot be read as a file.
  std::filesystem::create_directory(dir.path() / "vzine.ini");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The second case names its own file, so the directory made above plays no part in it. /dev/zero
  // never ends, so it has to be refused by its type and not by reading it to the end.
  const Case cases[] = {
      {{"--show"}, "vzine.ini: is a directory"},
      {{"--file", "/dev/zero", "--show"}, "/dev/zero: is not a regular file"},
  };
  for (const Case& c : cases) {
    const auto run = RunProgram("vzsetup", dir.path(), c.args);
    EXPECT_EQ(run.exit_code, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(Vzsetup, AnOddFieldIsKeptWhenAnotherChanges) {
  TempDir dir;
  // DMA channel 5 and IRQ 11 are no choices of the menu, but the user's own.
  fixtures::WriteBytes(dir.path() / "vzine.ini", {14, 13, 5, 11, 0, 0, 1, 0, 0});
  // Only the rate is given, so byte 1 goes from 13 to 1 and the 5 and 11 must survive. The same
  // kind of value is refused when it comes from an option, as with "--dma 2" above.
  const auto run = RunProgram("vzsetup", dir.path(), {"--rate", "10000"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The odd values are reported on standard error, but as a notice only: the exit code stays 0.
  EXPECT_NE(run.err.find("kept as it is"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(dir.path() / "vzine.ini"),
            (std::vector<uint8_t>{14, 1, 5, 11, 0, 0, 1, 0, 0}));
}

TEST(Vzsetup, WritingKeepsOtherFilesTheLinkAndTheMode) {
  namespace fs = std::filesystem;
  TempDir dir;
  fixtures::WriteBytes(dir.path() / "real.ini", {1, 7, 1, 7, 0, 0, 2, 1, 0});
  fs::permissions(dir.path() / "real.ini",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The link's target is relative, so it is resolved from the directory that holds the link.
  fs::create_symlink("real.ini", dir.path() / "vzine.ini");
  // A neighbour with a name that a temporary copy might well take; its content must not be
  // overwritten.
  fixtures::WriteBytes(dir.path() / "vzine.ini.new", {'m', 'i', 'n', 'e'});
  const auto run = RunProgram("vzsetup", dir.path(), {"--filter", "on"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // is_symlink looks at the link itself. Renaming a new file over vzine.ini would replace the link
  // and leave real.ini with its old bytes.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "vzine.ini"));
  EXPECT_EQ(ReadBytes(dir.path() / "real.ini"), (std::vector<uint8_t>{1, 7, 1, 7, 0, 0, 1, 1, 0}));
  EXPECT_EQ(fs::status(dir.path() / "real.ini").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadBytes(dir.path() / "vzine.ini.new"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  // real.ini, the link and vzine.ini.new make 3; a fourth entry would be a temporary file left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

// Every write to /dev/full fails for lack of space. Buffered output may meet that error only when
// it is flushed, so success cannot be reported before then. The shell redirects standard output
// alone, which leaves standard error free for the message.
TEST(Vzsetup, ShowOnAFullDiskIsAFailure) {
  TempDir dir;
  const auto run =
      fixtures::RunShell(dir.path(), fixtures::ProgramPath("vzsetup") + " --show >/dev/full");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("cannot write standard output"), std::string::npos) << run.err;
}

}  // namespace
