// vzplay's command line where a user meets a trap: an output that is not
// where a WAV begins, inputs that are no files, a program blocked on a FIFO
// or a pipe that must still end on SIGTERM, machine options out of range,
// an output the machine cannot sound, and texts nobody could receive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "tests/sound/fixture_songs.h"
#include "tests/support/program_run.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

class VzplayTraps : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player::WriteModFile(EightChannelSong(), (dir_.path() / "EIGHT.MOD").string()));
    ASSERT_EQ(mkfifo((dir_.path() / "pipe.mod").c_str(), 0600), 0);
  }
  // A shell line with $VZPLAY standing for the program.
  RunResult Shell(const std::string& line) const {
    return RunShell(dir_.path(), "VZPLAY=" + Quote(ProgramPath("vzplay")) + "; " + line);
  }
  TempDir dir_;
};

struct TrapCase {
  const char* name;
  const char* line;  // run in the test's directory; EIGHT.MOD and the FIFO pipe.mod are there
  int exit_code;
  const char* message;  // on standard error
};

void PrintTo(const TrapCase& c, std::ostream* out) { *out << c.name; }

class VzplayTrapTable : public VzplayTraps, public testing::WithParamInterface<TrapCase> {};

TEST_P(VzplayTrapTable, EndsAsItShouldAndSaysWhy) {
  const TrapCase& c = GetParam();
  const RunResult run = Shell(c.line);
  EXPECT_EQ(run.exit_code, c.exit_code) << c.line << "\n" << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << c.line << "\n" << run.err;
}

// The stop signal reaches a program blocked in an open or a write; the shell
// reports 128 + 15 for a program that SIGTERM ended, and `timeout` 124 for
// one that outlived it.
const TrapCase kTraps[] = {
    {"HelpToAFullDisk", "$VZPLAY --help >/dev/full", 1, "cannot write standard output: No space"},
    {"VersionToAClosedOutput", "$VZPLAY --version >&-", 1, "cannot write standard output"},
    {"IrqOutOfRange", "$VZPLAY --sb-irq 99 -o out.wav EIGHT.MOD", 2, "--sb-irq: '99' is not 0..15"},
    {"DmaOutOfRange", "$VZPLAY --sb-dma 99 -o out.wav EIGHT.MOD", 2, "--sb-dma: '99' is not 0..7"},
    {"BaseOutOfRange", "$VZPLAY --sb-base 0 -o out.wav EIGHT.MOD", 2,
     "--sb-base: '0' is not hex 100..3FF or none"},
    {"PrinterPortUnknown", "$VZPLAY --lpt-right ffff -o out.wav EIGHT.MOD", 2,
     "--lpt-right: 'ffff' is not 378, 278 or 3BC"},
    {"CardOutputWithoutCard",
     "$VZPLAY --device DMA-SB-Stereo --sb-base none -o out.wav EIGHT.MOD; s=$?; "
     "test -e out.wav && echo 'out.wav written' >&2; exit $s",
     2, "DMA-SB-Stereo plays through the Sound Blaster, and the machine has no Sound Blaster"},
    {"LivePlayWithoutCard", "$VZPLAY --sb-base none EIGHT.MOD </dev/null", 2,
     "DMA-SB-Stereo plays through the Sound Blaster"},
    {"InfoOnAFifo", "timeout 10 $VZPLAY --info pipe.mod", 1,
     "pipe.mod: status 3 (cannot open the file: a FIFO (named pipe), not a file)"},
    {"InfoOnADevice", "$VZPLAY --info /dev/zero", 1,
     "status 3 (cannot open the file: a device, not a file)"},
    {"InfoOnAFileTooLarge", "truncate -s 5G big.mod && $VZPLAY --info big.mod", 1,
     "status 3 (cannot open the file: too large: 5368709120 bytes"},
    {"RenderIntoAFifoNobodyReads",
     "$VZPLAY -q -o pipe.mod EIGHT.MOD & p=$!; sleep 0.5; kill -TERM $p; "
     "timeout 5 sh -c \"while kill -0 $p 2>/dev/null; do sleep 0.05; done\" || "
     "{ echo 'still running' >&2; kill -KILL $p; }; wait $p",
     143, ""},
    {"RenderIntoAPipeNobodyEmpties",
     "mkfifo held; exec 3<>held; $VZPLAY -q -o - --seconds 600 EIGHT.MOD >held & p=$!; "
     "sleep 0.5; kill -TERM $p; "
     "timeout 5 sh -c \"while kill -0 $p 2>/dev/null; do sleep 0.05; done\" || "
     "{ echo 'still running' >&2; kill -KILL $p; }; wait $p",
     143, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, VzplayTrapTable, testing::ValuesIn(kTraps),
                         [](const testing::TestParamInfo<TrapCase>& info) {
                           return std::string(info.param.name);
                         });

// A file the user may not read: as root, run as nobody.
TEST_F(VzplayTraps, AFileWithoutPermissionIsNamedSo) {
  fs::copy_file(dir_.path() / "EIGHT.MOD", dir_.path() / "locked.mod");
  fs::permissions(dir_.path() / "locked.mod", fs::perms::none);
  fs::permissions(dir_.path(), fs::perms::all);
  const std::string as = getuid() == 0 ? "setpriv --reuid 65534 --regid 65534 --clear-groups " : "";
  const RunResult run = Shell(as + "$VZPLAY --info locked.mod");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("locked.mod: status 3 (cannot open the file: Permission denied)"),
            std::string::npos)
      << run.err;
}

// "-o -" after bytes already written keeps them and gives the WAV its sizes
// where it begins; appending (">>"), where a seek back cannot place the
// sizes, marks them as "as long as the stream".
TEST_F(VzplayTraps, StandardOutputThatHoldsBytesKeepsThem) {
  struct Case {
    const char* line;
    bool sizes_known;
  } cases[] = {
      {"{ printf HEAD; $VZPLAY -q -o - --seconds 1 EIGHT.MOD; } >out.bin", true},
      {"printf HEAD >out.bin; $VZPLAY -q -o - --seconds 1 EIGHT.MOD >>out.bin", false},
  };
  for (const Case& c : cases) {
    const RunResult run = Shell(c.line);
    ASSERT_EQ(run.exit_code, 0) << c.line << run.err;
    const std::vector<uint8_t> bytes = ReadBytes(dir_.path() / "out.bin");
    const uint32_t data_bytes = 50 * 440 * 4;  // one second of 22,000 Hz stereo
    ASSERT_EQ(bytes.size(), 4 + 44 + data_bytes) << c.line;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "HEADRIFF") << c.line;
    EXPECT_EQ(Le32(bytes, 4 + 4), c.sizes_known ? 36 + data_bytes : 0xFFFFFFFFu) << c.line;
    EXPECT_EQ(Le32(bytes, 4 + 40), c.sizes_known ? data_bytes : 0xFFFFFFFFu - 36) << c.line;
  }
}

// A render of a module the machine can sound only in part says so and plays.
TEST_F(VzplayTraps, AnOutputHalfOnTheMissingCardSaysWhichSideIsSilent) {
  const RunResult run = Shell("$VZPLAY -q --device DAC-SB --sb-base none --seconds 1 -o out.wav EIGHT.MOD");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("DAC-SB sends its right channel to the Sound Blaster"), std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::exists(dir_.path() / "out.wav"));
}

}  // namespace
}  // namespace fixtures
