// vzplay playing on the host's sound card: SDL's disk driver stands in for
// the card (it plays into a file at a real card's pace), and a pseudo-
// terminal for the person at the keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "player/formats/mod_writer.h"
#include "tests/sound/fixture_songs.h"
#include "tests/support/program_run.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

class VzplayLive : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player::WriteModFile(EightChannelSong(), (dir_.path() / "EIGHT.MOD").string()));
    WriteBytes(dir_.path() / "broken.mod", std::vector<uint8_t>(3000, 'x'));
  }
  // Runs a shell line with the disk driver playing into card.raw.
  RunResult Shell(const std::string& line) const {
    return RunShell(dir_.path(), "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=card.raw " + line);
  }
  std::vector<int16_t> Card() const {
    const std::vector<uint8_t> bytes = ReadBytes(dir_.path() / "card.raw");
    std::vector<int16_t> samples;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    return samples;
  }
  TempDir dir_;
};

TEST_F(VzplayLive, PlaysTheFilesInTurnWithoutAStatusLineWhenNotOnATerminal) {
  const RunResult run = Shell(Quote(ProgramPath("vzplay")) +
                              " --seconds 1 EIGHT.MOD broken.mod EIGHT.MOD </dev/null");
  EXPECT_EQ(run.exit_code, 1) << run.err;  // one file did not load
  EXPECT_NE(run.err.find("broken.mod: status 5"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // Two seconds of music, in real time: the card got about that much sound.
  const std::vector<int16_t> card = Card();
  const double seconds = double(card.size()) / 2 / 48000;
  EXPECT_GT(seconds, 1.8);
  EXPECT_LT(seconds, 3.5);
  double sum = 0;
  for (int16_t v : card) sum += double(v) * v;
  EXPECT_GT(std::sqrt(sum / double(card.size())), 300.0);
}

TEST_F(VzplayLive, AtATerminalTheStatusLineShowsAndQEndsWithTheTerminalRestored) {
  const RunResult run =
      Shell("python3 " + Quote(std::string(VZ_SOURCE_DIR) + "/tests/vzplay/pty_session.py") + " " +
            Quote(ProgramPath("vzplay")) + " EIGHT.MOD +q");
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("status_line=1 exit=0 restored=1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("volumes=63,72\n"), std::string::npos) << run.out;  // "+" is heard
}

TEST_F(VzplayLive, WithoutAnAudioDeviceItPlaysOnSilently) {
  const RunResult run =
      RunShell(dir_.path(), "SDL_AUDIODRIVER=nothing-here " + Quote(ProgramPath("vzplay")) +
                                " --seconds 0.5 EIGHT.MOD </dev/null");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("going on silently"), std::string::npos) << run.err;
}

// The window and sound-card host is a module loaded beside the program: a
// render needs neither it nor SDL, and live play without it says why it is
// silent.
TEST_F(VzplayLive, WithoutItsHostModuleTheProgramRendersAndPlaysSilentlySayingWhy) {
  const RunResult libraries = RunShell(dir_.path(), "ldd " + Quote(ProgramPath("vzplay")));
  ASSERT_EQ(libraries.exit_code, 0) << libraries.err;
  EXPECT_EQ(libraries.out.find("SDL"), std::string::npos) << libraries.out;

  fs::copy_file(ProgramPath("vzplay"), dir_.path() / "vzplay");
  const RunResult render = RunShell(dir_.path(), "./vzplay -q -o out.wav --seconds 0.5 EIGHT.MOD");
  EXPECT_EQ(render.exit_code, 0) << render.err;
  EXPECT_EQ(fs::file_size(dir_.path() / "out.wav"), 44u + 22000 / 2 * 4);
  const RunResult live = Shell("./vzplay --seconds 0.5 EIGHT.MOD </dev/null");
  EXPECT_EQ(live.exit_code, 0) << live.err;
  const std::string why = "no audio (cannot load " + (dir_.path() / "vzine-sdl.so").string() + ": ";
  EXPECT_NE(live.err.find(why), std::string::npos) << live.err;
  EXPECT_FALSE(fs::exists(dir_.path() / "card.raw"));
}

}  // namespace
}  // namespace fixtures
