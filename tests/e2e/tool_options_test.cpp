// The command-line conventions of vzplay and vzsetup, as a user meets them:
// --name=value, -q, -V, "-o -", --seconds 0, the cause of each failure and
// exit status 2 for every refused option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "tests/support/program_run.h"

namespace {

using fixtures::RunProgram;
using fixtures::TempDir;

// A one-pattern module whose 20-byte title ends in blanks.
player::ModDescription PaddedTitleSong() {
  player::ModDescription mod;
  mod.title = "padded title    ";
  mod.orders = {0};
  mod.patterns.emplace_back(4);
  mod.patterns[0].At(0, 0) = {1, 428, 0, 0};
  mod.samples.push_back({.name = "square", .data = std::vector<int8_t>(64, 40)});
  return mod;
}

class ToolOptions : public testing::Test {
 protected:
  ToolOptions() {
    EXPECT_TRUE(player::WriteModFile(PaddedTitleSong(), (dir_.path() / "SONG.MOD").string()));
  }
  TempDir dir_;
};

TEST_F(ToolOptions, EachCommandLineGivesItsStatusAndMessage) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int exit_code;
    const char* text;  // in standard output or standard error
  };
  const Case cases[] = {
      // Values after '=' as well as in the next argument.
      {"vzplay", {"--rate=11025", "--seconds=0.5", "-o", "a.wav", "SONG.MOD"}, 0, ""},
      {"vzplay", {"--rate=500", "-o", "a.wav", "SONG.MOD"}, 2, "--rate: '500' is not a rate"},
      {"vzplay", {"--output=a.wav", "--volume=300", "SONG.MOD"}, 2, "--volume: '300'"},
      {"vzplay", {"--mono=1", "-o", "a.wav", "SONG.MOD"}, 2, "--mono takes no value"},
      {"vzplay", {"--seconds", "0", "-o", "a.wav", "SONG.MOD"}, 0, ""},
      {"vzplay", {"--seconds", "-1", "-o", "a.wav", "SONG.MOD"}, 2, "from 0 to 36000"},
      {"vzplay", {"-q", "--seconds", "1", "-o", "a.wav", "SONG.MOD"}, 0, ""},
      {"vzplay", {"-V"}, 0, "vzplay "},
      {"vzplay", {"-qV"}, 0, "vzplay "},
      {"vzplay", {"--bogus"}, 2, "unknown option '--bogus'"},
      {"vzplay", {"-o"}, 2, "-o needs a file name"},
      // The cause of a failure, as the host gives it.
      {"vzplay",
       {"--info", "missing.mod"},
       1,
       "missing.mod: status 3 (cannot open the file: No such file or directory)\n"},
      {"vzplay", {"--info", "."}, 1, ".: status 3 (cannot open the file: Is a directory)\n"},
      {"vzplay",
       {"-o", "no/such/dir/a.wav", "SONG.MOD"},
       1,
       "cannot create no/such/dir/a.wav: No such file or directory\n"},
      {"vzplay", {"-o", ".", "SONG.MOD"}, 1, "cannot create .: Is a directory\n"},
      // After "--" a name that starts with '-' is a file.
      {"vzplay", {"--info", "--", "-x.mod"}, 1, "-x.mod: status 3"},
      {"vzsetup", {"--rate=12000", "--device=adlib"}, 0, ""},
      {"vzsetup", {"--rate", "44100"}, 2, "rate '44100' must be 10000 to 22000"},
      {"vzsetup", {"--device=Gravis"}, 2, "device 'Gravis' is not one of: none, Speaker"},
      {"vzsetup", {"--show=yes"}, 2, "option --show takes no value"},
      {"vzsetup", {"--bogus"}, 2, "unknown option --bogus"},
      {"vzsetup", {"extra"}, 2, "unexpected argument 'extra'"},
      {"vzsetup", {"--irq"}, 2, "option --irq needs a value"},
      {"vzsetup", {"-V"}, 0, "vzsetup "},
      // A short option given a value is named as typed, not as "-=".
      {"vzsetup", {"-q=1"}, 2, "option -q (in '-q=1') takes no value"},
      {"vzplay", {"-q=1", "-o", "a.wav", "SONG.MOD"}, 2, "-q takes no value"},
      {"vzsetup", {"-qx"}, 2, "unknown option -x (in '-qx')"},
  };
  for (const Case& c : cases) {
    const auto run = RunProgram(c.program, dir_.path(), c.args);
    std::string line = c.program;
    for (const std::string& a : c.args) line += " " + a;
    EXPECT_EQ(run.exit_code, c.exit_code) << line << "\n" << run.err;
    EXPECT_NE((run.out + run.err).find(c.text), std::string::npos)
        << line << "\nout: " << run.out << "\nerr: " << run.err;
  }
}

// Standard output redirected to a file can seek: the same bytes as -o FILE.
// Through a pipe the sizes stay "as long as the stream", as streaming WAV
// writers mark them; the samples are the same.
TEST_F(ToolOptions, RenderToStandardOutput) {
  const auto file =
      RunProgram("vzplay", dir_.path(), {"-o", "a.wav", "--seconds", "1", "SONG.MOD"});
  ASSERT_EQ(file.exit_code, 0) << file.err;
  const std::vector<uint8_t> wav = fixtures::ReadBytes(dir_.path() / "a.wav");
  const auto redirected =
      RunProgram("vzplay", dir_.path(), {"-o", "-", "--seconds", "1", "SONG.MOD"});
  ASSERT_EQ(redirected.exit_code, 0) << redirected.err;
  EXPECT_EQ(std::vector<uint8_t>(redirected.out.begin(), redirected.out.end()), wav);

  const auto through_pipe = fixtures::RunShell(
      dir_.path(), fixtures::ProgramPath("vzplay") + " -q -o - --seconds 1 SONG.MOD | cat");
  ASSERT_EQ(through_pipe.exit_code, 0) << through_pipe.err;
  const std::vector<uint8_t> piped(through_pipe.out.begin(), through_pipe.out.end());
  ASSERT_EQ(piped.size(), wav.size());
  const auto field = [&piped](size_t at) {
    return uint32_t{piped[at]} | piped[at + 1] << 8 | piped[at + 2] << 16 |
           uint32_t{piped[at + 3]} << 24;
  };
  EXPECT_EQ(field(4), 0xFFFFFFFFu);
  EXPECT_EQ(field(40), 0xFFFFFFFFu - 36);
  EXPECT_TRUE(std::equal(wav.begin() + 8, wav.begin() + 40, piped.begin() + 8)) << "format";
  EXPECT_TRUE(std::equal(wav.begin() + 44, wav.end(), piped.begin() + 44)) << "samples";
}

TEST_F(ToolOptions, ZeroSecondsIsAWavWithoutFrames) {
  const auto run = RunProgram("vzplay", dir_.path(), {"--seconds", "0", "-o", "a.wav", "SONG.MOD"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<uint8_t> wav = fixtures::ReadBytes(dir_.path() / "a.wav");
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(wav[40] | wav[41] << 8 | wav[42] << 16 | wav[43] << 24, 0);
}

TEST_F(ToolOptions, InfoKeepsThePathAndTrimsTheTitle) {
  const std::string name = "can\u00e7\u00e3o \u00fcber.mod";  // UTF-8 on the host
  std::filesystem::copy_file(dir_.path() / "SONG.MOD", dir_.path() / name);
  const auto run = RunProgram("vzplay", dir_.path(), {"--info", name, "nothing.mod"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out.rfind("File: " + name + "\nTitle: padded title\nFormat: ", 0), 0u) << run.out;
  // A file that did not load: only the lines that mean something.
  const std::string failed = run.out.substr(run.out.find("\n\n") + 2);
  EXPECT_EQ(failed,
            "File: nothing.mod\n"
            "LoadStatus: 3 (cannot open the file: No such file or directory)\n");
}

TEST_F(ToolOptions, VzsetupMenuAsksBeforeReplacingAFile) {
  ASSERT_EQ(RunProgram("vzsetup", dir_.path(), {"--rate", "12000"}).exit_code, 0);
  const std::vector<uint8_t> before = fixtures::ReadBytes(dir_.path() / "vzine.ini");
  // Change the rate, save, refuse the replacement, leave.
  auto run = RunProgram("vzsetup", dir_.path(), {}, "", {}, "2\n20000\n7\nn\n8\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("vzine.ini exists. Replace it? (y/n)"), std::string::npos) << run.out;
  EXPECT_EQ(fixtures::ReadBytes(dir_.path() / "vzine.ini"), before);
  run = RunProgram("vzsetup", dir_.path(), {}, "", {}, "2\n20000\n7\ny\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(fixtures::ReadBytes(dir_.path() / "vzine.ini")[1], 11);  // 20000 Hz is row 11
}

TEST_F(ToolOptions, VzsetupShowNamesTheDeviceAsTheOutputsCallThemselves) {
  struct Case {
    const char* device;
    const char* shown;
    uint8_t byte;  // vzine.ini's byte 1: the reader's row + 1, as it always was
  } cases[] = {{"none", "device=none\n", 1},
               {"mix-dma-sb-stereo", "device=Mix-DMA-SB-Stereo\n", 15},
               {"MIX2-DMA", "device=Mix2-DMA-SB-Stereo\n", 16},
               {"ADLIB", "device=AdLib\n", 3}};
  for (const Case& c : cases) {
    const auto run = RunProgram("vzsetup", dir_.path(), {"--device", c.device, "--show"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.rfind(c.shown, 0), 0u) << run.out;
    EXPECT_EQ(fixtures::ReadBytes(dir_.path() / "vzine.ini")[0], c.byte) << c.device;
  }
  // Quiet: no note about a damaged file, which is replaced by the defaults.
  fixtures::WriteBytes(dir_.path() / "vzine.ini", {1, 2, 3});
  const auto noisy = RunProgram("vzsetup", dir_.path(), {"--show"});
  EXPECT_NE(noisy.err.find("has 3 bytes, not 9; starting from the defaults"), std::string::npos);
  const auto quiet = RunProgram("vzsetup", dir_.path(), {"--show", "-q"});
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out.rfind("device=none\n", 0), 0u);
}

// One table of output names and one rule for both tools: vzplay lists what
// vzsetup offers (less "none", and "File", which has no output of its own),
// and a typed name chooses the same output in both, or is refused by both.
TEST_F(ToolOptions, VzplayAndVzsetupTakeTheSameDeviceNames) {
  const auto names_after = [](const std::string& text, const std::string& head) {
    std::vector<std::string> names;
    const size_t at = text.find(head);
    EXPECT_NE(at, std::string::npos) << text;
    if (at == std::string::npos) return names;
    std::string rest = text.substr(at + head.size());
    for (size_t start = 0; start < rest.size();) {
      size_t end = rest.find_first_of(",\n", start);
      if (end == std::string::npos) end = rest.size();
      std::string name = rest.substr(start, end - start);
      name.erase(0, name.find_first_not_of(' '));
      if (!name.empty() && name.find(' ') == std::string::npos) names.push_back(name);
      start = end + 1;
    }
    return names;
  };
  const auto setup = RunProgram("vzsetup", dir_.path(), {"--device", "Gravis"});
  ASSERT_EQ(setup.exit_code, 2);
  std::vector<std::string> offered = names_after(setup.err, "is not one of: ");
  const auto play =
      RunProgram("vzplay", dir_.path(), {"--device", "Gravis", "-o", "a.wav", "SONG.MOD"});
  ASSERT_EQ(play.exit_code, 2);
  const std::vector<std::string> listed = names_after(play.err, "the outputs are:\n");
  ASSERT_EQ(offered.size(), 16u) << setup.err;
  offered.erase(std::remove(offered.begin(), offered.end(), "none"), offered.end());
  offered.erase(std::remove(offered.begin(), offered.end(), "File"), offered.end());
  EXPECT_EQ(listed, offered) << play.err;

  struct Case {
    const char* typed;
    int exit_code;     // both tools
    const char* text;  // in vzsetup --show's output, or both tools' message
  };
  const Case cases[] = {
      {"mix2-dac-st", 0, "device=Mix2-DAC-Stereo"},
      {"sbl", 0, "device=SBlaster-Mono"},
      {"DAC-S", 2, "DAC-SB, DAC-Stereo"},
      {"dma-sb-", 2, "DMA-SB-Mono, DMA-SB-Stereo"},
  };
  for (const Case& c : cases) {
    const auto by_setup = RunProgram("vzsetup", dir_.path(), {"--device", c.typed, "--show"});
    EXPECT_EQ(by_setup.exit_code, c.exit_code) << c.typed << by_setup.err;
    EXPECT_NE((by_setup.out + by_setup.err).find(c.text), std::string::npos)
        << c.typed << by_setup.out << by_setup.err;
    const auto by_play = RunProgram(
        "vzplay", dir_.path(), {"--device", c.typed, "--seconds", "0", "-o", "a.wav", "SONG.MOD"});
    EXPECT_EQ(by_play.exit_code, c.exit_code) << c.typed << by_play.err;
    if (c.exit_code != 0) {
      EXPECT_NE(by_play.err.find(c.text), std::string::npos) << by_play.err;
    }
  }
  const auto file =
      RunProgram("vzplay", dir_.path(), {"--device", "file", "-o", "a.wav", "SONG.MOD"});
  EXPECT_EQ(file.exit_code, 2);
  EXPECT_NE(file.err.find("'file' has no output of its own"), std::string::npos) << file.err;
}

}  // namespace
