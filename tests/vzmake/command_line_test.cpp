// vzmake (and modconvert) as a shell meets them: options wherever they are
// typed, runs cut short by a signal, writes that fail for want of room, and
// hostile sizes refused within a small memory limit.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "tests/support/program_run.h"
#include "tests/vzmake/example_issue.h"

namespace {

namespace fs = std::filesystem;
using fixtures::RunShell;

std::string Vzmake() { return fixtures::ProgramPath("vzmake"); }

// The entries of `dir` whose names start with a dot: what a run stages.
std::vector<std::string> Hidden(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

class VzmakeCommandLine : public testing::Test {
 protected:
  VzmakeCommandLine() {
    vzmake_tests::WriteExampleSources(dir_.path() / "src");
    const auto built = RunShell(dir_.path(), Vzmake() + " build src issue");
    EXPECT_EQ(built.exit_code, 0) << built.err;
  }
  fixtures::TempDir dir_;
};

TEST_F(VzmakeCommandLine, OptionsAfterTheOperandsAreOptions) {
  struct Case {
    const char* args;
    int exit_code;
    const char* said;     // in standard output or error
    const char* written;  // a directory that must then exist, or ""
  };
  const Case cases[] = {
      {"html issue site", 0, "site written", "site"},
      {"html issue site --force", 0, "site written", "site"},
      {"html issue --force site", 0, "site written", "site"},
      {"extract issue again", 0, "again written", "again"},
      {"extract issue again --force", 0, "again written", "again"},
      {"check issue --bogus", 2, "vzmake check: unknown option --bogus", ""},
      {"build src out --force", 2, "vzmake build: unknown option --force", ""},
      {"html issue site --force=yes", 2, "--force takes no value", ""},
      // After "--" a name that starts with '-' is an operand.
      {"html issue -- --force", 0, "--force written", "--force"},
  };
  for (const Case& c : cases) {
    const auto run = RunShell(dir_.path(), Vzmake() + " " + c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args << "\n" << run.err;
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << c.args << "\n" << run.err;
    if (*c.written) {
      EXPECT_TRUE(fs::is_directory(dir_.path() / c.written)) << c.args;
    }
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "out"));
}

// INT, TERM or HUP in the middle of a run: the program ends by the signal,
// and no staging directory is left beside the output. Each signal is sent
// at a spread of moments, so that some land while the files are written.
TEST_F(VzmakeCommandLine, AnInterruptedRunLeavesNoStagingBehind) {
  int cut_short = 0;
  for (const char* command : {"html --force issue out", "extract --force issue out"}) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      for (const int delay_ms : {2, 5, 10, 20, 40}) {
        ASSERT_EQ(RunShell(dir_.path(), Vzmake() + " " + command).exit_code, 0) << command;
        const std::string line = Vzmake() + " " + command + " & pid=$!; sleep 0." +
                                 std::string(delay_ms < 10 ? "00" : "0") +
                                 std::to_string(delay_ms) + "; kill -" +
                                 std::to_string(signal_number) + " $pid; wait $pid";
        const auto run = RunShell(dir_.path(), line);
        if (run.exit_code == 128 + signal_number) ++cut_short;
        EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 128 + signal_number)
            << line << ": " << run.exit_code << "\n"
            << run.err;
        EXPECT_EQ(Hidden(dir_.path()), std::vector<std::string>{}) << line;
        EXPECT_TRUE(fs::is_directory(dir_.path() / "out")) << line;
      }
    }
  }
  // Not every run can have ended before its signal.
  EXPECT_GT(cut_short, 0);
}

// A file that cannot be written says why, as the system tells it; the old
// output stays as it was. A file size limit stands in for a full disk.
TEST_F(VzmakeCommandLine, AFailedWriteNamesTheReasonAndKeepsTheOldOutput) {
  player::ModDescription mod;
  mod.orders = {0};
  mod.patterns.emplace_back(4);
  mod.samples.push_back({.name = "s", .data = std::vector<int8_t>(4000, 30)});
  ASSERT_TRUE(player::WriteModFile(mod, (dir_.path() / "song.mod").string()));
  const auto converted =
      RunShell(dir_.path(), fixtures::ProgramPath("modconvert") + " song.mod song.okt >/dev/null");
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  const std::vector<uint8_t> old_okt = fixtures::ReadBytes(dir_.path() / "song.okt");

  struct Case {
    std::string command;
    const char* said;
  };
  const Case cases[] = {
      {Vzmake() + " build src built", "File too large"},
      {Vzmake() + " html issue site", "File too large"},
      {Vzmake() + " extract issue sources", "File too large"},
      {fixtures::ProgramPath("modconvert") + " song.mod song.okt",
       "cannot write song.okt: File too large"},
  };
  for (const Case& c : cases) {
    // Two blocks of 512 bytes: enough for the small files, not for the pictures.
    const auto run = RunShell(dir_.path(), "trap '' XFSZ; ulimit -f 2; " + c.command);
    EXPECT_EQ(run.exit_code, 1) << c.command << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.command << "\n" << run.err;
  }
  EXPECT_EQ(fixtures::ReadBytes(dir_.path() / "song.okt"), old_okt);
  for (const char* never : {"built/VZINE.CMP", "site", "sources"}) {
    EXPECT_FALSE(fs::exists(dir_.path() / never)) << never;
  }
  EXPECT_EQ(Hidden(dir_.path()), std::vector<std::string>{});
}

// Sizes that would take gigabytes are refused from the picture's header and
// the file's size, under a limit of 512 MiB of address space. AddressSanitizer
// reserves terabytes of address space for its shadow at the start, so there
// the bound is its own: no allocation of more than 512 MiB.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMemoryBound = "ASAN_OPTIONS=$ASAN_OPTIONS:max_allocation_size_mb=512 ";
#else
constexpr const char* kMemoryBound = "ulimit -v 524288; ";
#endif
TEST_F(VzmakeCommandLine, HugeDeclaredSizesAreRefusedInBoundedMemory) {
  fs::resize_file(dir_.path() / "issue/VZINE.CMP", uint64_t{8} << 30);
  const std::string png_header =
      "printf '\\211PNG\\r\\n\\032\\n\\0\\0\\0\\rIHDR\\0\\0\\175\\0\\0\\0\\175\\0\\10\\6\\0\\0\\0"
      "\\0\\0\\0\\0' > src/background.png";
  ASSERT_EQ(RunShell(dir_.path(), png_header).exit_code, 0);
  ASSERT_EQ(fs::file_size(dir_.path() / "src/background.png"), 33u);
  struct Case {
    const char* command;
    const char* said;
  };
  const Case cases[] = {
      {"check issue", "VZINE.CMP: error: 8589934592 bytes"},
      {"build src built", "32000 x 32000 pixels"},
  };
  for (const Case& c : cases) {
    const auto run = RunShell(dir_.path(), std::string(kMemoryBound) + Vzmake() + " " + c.command);
    EXPECT_EQ(run.exit_code, 1) << c.command << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.command << "\n" << run.err;
  }
}

}  // namespace
