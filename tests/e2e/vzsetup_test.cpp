// vzsetup writes exactly the 9 bytes the reader reads, and refuses values
// the reader cannot use.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/program_run.h"

namespace {

using fixtures::ReadBytes;
using fixtures::RunProgram;
using fixtures::TempDir;

// Each option lands in its own byte. The run starts in an empty directory, so the bytes without an
// option, 4, 5 and 8, hold what vzsetup fills in by itself.
TEST(Vzsetup, OptionsWriteTheNineBytes) {
  TempDir dir;
  const auto run = RunProgram("vzsetup", dir.path(),
                              {"--device", "dma-sb-stereo", "--rate", "22000", "--dma", "3",
                               "--irq", "5", "--filter", "on", "--halve", "on"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Byte 0 is the device row plus 1 (row 13 gives 14), byte 1 the rate row, 22000 / 1000 - 9 = 13,
  // then DMA and IRQ as typed. Byte 6 is the filter, 1 for on and 2 for off; byte 7 is the
  // halving, where on is 0 and off is 1.
  EXPECT_EQ(ReadBytes(dir.path() / "vzine.ini"),
            (std::vector<uint8_t>{14, 13, 3, 5, 0, 0, 1, 0, 0}));
}

TEST(Vzsetup, ChangesStartFromTheExistingFile) {
  TempDir dir;
  ASSERT_EQ(RunProgram("vzsetup", dir.path(), {"--device", "Adlib", "--rate", "12000"}).exit_code,
            0);
  // This run names neither device nor rate, so the values checked below can only have come from
  // the file the first run wrote.
  ASSERT_EQ(RunProgram("vzsetup", dir.path(), {"--filter", "on"}).exit_code, 0);
  const auto bytes = ReadBytes(dir.path() / "vzine.ini");
  ASSERT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes[0], 3);  // Adlib is row 2
  EXPECT_EQ(bytes[1], 3);  // 12000 Hz
  EXPECT_EQ(bytes[6], 1);
  const auto show = RunProgram("vzsetup", dir.path(), {"--show"});
  // The name typed as "Adlib" is stored only as a row number, so --show prints the table's own
  // spelling, and row 3 turns back into (3 + 9) * 1000 = 12000 Hz.
  EXPECT_NE(show.out.find("device=AdLib\nrate=12000\n"), std::string::npos) << show.out;
}

TEST(Vzsetup, BadValuesAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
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
    // A new directory for each case: a file written by an earlier one would otherwise spoil the
    // check that a refused option leaves none behind.
    TempDir dir;
    const auto run = RunProgram("vzsetup", dir.path(), c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args[0];
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "vzine.ini"));
  }
}

TEST(Vzsetup, MenuAsksAgainAfterABadValueAndSaves) {
  TempDir dir;
  // Item 1 asks for the device and item 2 for the rate; 99 and 9999 (below the lowest rate, 10000)
  // are each asked for again, not passed back to the menu. Item 7 saves, without a question
  // because there is no file yet to replace.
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
  // Row 3 is a valid choice, so there is a change to lose: item 8 leaves without saving it.
  const auto run = RunProgram("vzsetup", dir.path(), {}, "", {}, "1\n3\n8\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "vzine.ini"));
}

TEST(Vzsetup, FilesThatAreNoConfigurationAreRefusedWithExitOne) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directory(dir.path() / "vzine.ini");
  // The two links point at each other, so opening either fails with ELOOP instead of "no such
  // file".
  fs::create_symlink("loop.b", dir.path() / "loop.a");
  fs::create_symlink("loop.a", dir.path() / "loop.b");
  // A regular file used below as if it were a directory, which makes the path fail with ENOTDIR.
  fixtures::WriteBytes(dir.path() / "plain", {1});
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Only a file that is not there starts from the defaults.
  const Case cases[] = {
      {{"--show"}, "vzine.ini: is a directory"},
      {{"--file", "/dev/zero", "--show"}, "/dev/zero: is not a regular file"},
      {{"--file", "loop.a", "--show"}, "loop.a: Too many levels of symbolic links"},
      {{"--file", "plain/vzine.ini", "--show"}, "plain/vzine.ini: Not a directory"},
      {{"--file", "loop.a", "--rate", "12000"}, "loop.a: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    const auto run = RunProgram("vzsetup", dir.path(), c.args);
    EXPECT_EQ(run.exit_code, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The settings must not be printed at all here, since defaults on standard output would look
    // like the contents of the file.
    EXPECT_EQ(run.out, "") << c.message;
  }
  // The last case tried to write through the loop; the link must not have been replaced by a
  // regular file.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "loop.a"));
}

// A field the reader refuses (no music for a bad device or rate, its own
// DMA channel and IRQ for bad ones) is named and shown as invalid; a write
// that would leave one is refused unless --keep-invalid asks for it.
TEST(Vzsetup, FieldsTheReaderRefusesAreNamedAndNotWrittenUnlessKept) {
  // Only the first four bytes are out of range. The rest are valid (2 is filter off, 1 is halving
  // off), so the messages have just four fields to name.
  const std::vector<uint8_t> odd = {0xff, 0xff, 0xff, 0xff, 0, 0, 2, 1, 0};
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::vector<const char*> said;  // in standard error, each
    std::vector<uint8_t> after;     // the file afterwards
  };
  const Case cases[] = {
      {{"--show"}, 0, {"device byte 255", "rate row 255", "DMA channel 255", "IRQ 255"}, odd},
      {{"--device", "Adlib"},
       1,
       {"rate row 255", "DMA channel 255", "IRQ 255", "not written", "--keep-invalid"},
       odd},
      {{"--device", "Adlib", "--keep-invalid"},
       0,
       {"rate row 255", "kept as it is"},
       {3, 0xff, 0xff, 0xff, 0, 0, 2, 1, 0}},
      {{"--device", "Adlib", "--rate", "22000", "--dma", "1", "--irq", "5"},
       0,
       {},
       {3, 13, 1, 5, 0, 0, 2, 1, 0}},
      // Every refused field set anew: written without a word.
      {{"--dma", "3", "--irq", "7", "--rate", "10000", "--device", "none"},
       0,
       {},
       {1, 1, 3, 7, 0, 0, 2, 1, 0}},
  };
  // The file is laid down again for each case, because some of them rewrite it.
  for (const Case& c : cases) {
    TempDir dir;
    fixtures::WriteBytes(dir.path() / "vzine.ini", odd);
    const auto run = RunProgram("vzsetup", dir.path(), c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[0] << "\n" << run.err;
    for (const char* text : c.said) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    // With an empty list the loop above checks nothing, so silence on standard error is demanded
    // here.
    if (c.said.empty()) {
      EXPECT_EQ(run.err, "") << c.args[0];
    }
    EXPECT_EQ(ReadBytes(dir.path() / "vzine.ini"), c.after) << c.args[0];
  }
  // Shown as invalid, never as a value made from the byte (row 255 is no 264000 Hz).
  TempDir dir;
  fixtures::WriteBytes(dir.path() / "vzine.ini", odd);
  EXPECT_EQ(RunProgram("vzsetup", dir.path(), {"--show", "-q"}).out,
            "device=invalid (byte 255)\nrate=invalid (byte 255)\ndma=invalid (byte 255)\n"
            "irq=invalid (byte 255)\nfilter=off\nhalve=off\n");
}

// The note is advice and not a refusal, so the exit status stays 0. DMA-SB-Stereo shows that being
// stereo is not enough to bring it up, and "mix2-dac-st" that a shortened name gets it as well.
TEST(Vzsetup, AStereoDacOutputSaysTheMachineHasOneDac) {
  struct Case {
    const char* device;
    bool noted;
  } cases[] = {
      {"DAC-Stereo", true}, {"mix2-dac-st", true}, {"DAC-Mono", false}, {"DMA-SB-Stereo", false}};
  for (const Case& c : cases) {
    TempDir dir;
    const auto run = RunProgram("vzsetup", dir.path(), {"--device", c.device});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const bool noted = run.err.find("the machine has one") != std::string::npos &&
                       run.err.find("VZ_LPT_RIGHT=278") != std::string::npos;
    EXPECT_EQ(noted, c.noted) << c.device << ": " << run.err;
  }
  // In the menu too, when the output is chosen.
  TempDir dir;
  // Row 8 of the device list is a stereo DAC output. The note may come on either stream, so both
  // are searched.
  const auto menu = RunProgram("vzsetup", dir.path(), {}, "", {}, "1\n8\n7\n");
  EXPECT_EQ(menu.exit_code, 0) << menu.err;
  EXPECT_NE((menu.out + menu.err).find("VZ_LPT_RIGHT=278"), std::string::npos) << menu.out;
}

TEST(Vzsetup, ALinkToNothingIsWrittenThroughAndStaysALink) {
  namespace fs = std::filesystem;
  TempDir dir;
  // The directory has to exist: only the link's target is missing, which counts as a file that is
  // not there and so starts from the defaults.
  fs::create_directory(dir.path() / "conf");
  fs::create_symlink("conf/real.ini", dir.path() / "vzine.ini");
  const auto run = RunProgram("vzsetup", dir.path(), {"--device", "speaker"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "vzine.ini"));
  // Byte 0 is the speaker, row 1 plus 1. The others are the defaults: rate row 7 (16000 Hz), DMA
  // 1, IRQ 7, filter and halving off.
  EXPECT_EQ(ReadBytes(dir.path() / "conf/real.ini"),
            (std::vector<uint8_t>{2, 7, 1, 7, 0, 0, 2, 1, 0}));
}

TEST(Vzsetup, WritingKeepsOtherFilesTheLinkAndTheMode) {
  namespace fs = std::filesystem;
  TempDir dir;
  fixtures::WriteBytes(dir.path() / "real.ini", {1, 7, 1, 7, 0, 0, 2, 1, 0});
  // Mode 0640, which differs from the 0644 a newly created file gets under the common umask 022,
  // so a file made afresh in place of the old one would show.
  fs::permissions(dir.path() / "real.ini",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.ini", dir.path() / "vzine.ini");
  // Someone else's file under a name that a writer might pick for its temporary copy; it must
  // survive with its contents.
  fixtures::WriteBytes(dir.path() / "vzine.ini.new", {'m', 'i', 'n', 'e'});
  const auto run = RunProgram("vzsetup", dir.path(), {"--filter", "on"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "vzine.ini"));
  EXPECT_EQ(ReadBytes(dir.path() / "real.ini"), (std::vector<uint8_t>{1, 7, 1, 7, 0, 0, 1, 1, 0}));
  EXPECT_EQ(fs::status(dir.path() / "real.ini").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadBytes(dir.path() / "vzine.ini.new"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  // The link, its target and the .new file make three, as the iterator skips "." and "..". A
  // temporary file left behind would make four.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

// Writes to /dev/full fail with ENOSPC. Buffered output may report that only when it is flushed,
// so the status depends on the stream being checked after the last line has gone out.
TEST(Vzsetup, ShowOnAFullDiskIsAFailure) {
  TempDir dir;
  const auto run =
      fixtures::RunShell(dir.path(), fixtures::ProgramPath("vzsetup") + " --show >/dev/full");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("cannot write standard output"), std::string::npos) << run.err;
}

}  // namespace
