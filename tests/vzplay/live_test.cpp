// vzplay playing on the host's sound card: SDL's disk driver stands in for
// the card (it plays into a file at a real card's pace), and a pseudo-
// terminal for the person at the keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "tests/sound/fixture_songs.h"
#include "tests/support/program_run.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

// `orders` order entries of one pattern: speed 3, a note on row 1, and a
// break after `rows` rows (64: none), so that each entry lasts rows x 3 base
// ticks (16 rows: 0.96 s).
player::ModDescription OrdersSong(int orders, int rows, const std::string& title) {
  player::ModDescription mod;
  mod.title = title;
  mod.orders.assign(static_cast<size_t>(orders), 0);
  mod.patterns.emplace_back(4);
  player::ModSample sample;
  sample.name = "tone";
  for (int i = 0; i < 64; ++i) sample.data.push_back(static_cast<int8_t>(i < 32 ? 60 : -60));
  sample.loop_length = 64;
  mod.samples.push_back(sample);
  mod.patterns[0].At(0, 0) = {1, 428, 0, 0};
  mod.patterns[0].At(0, 1) = {0, 0, 0xF, 3};
  if (rows < 64) mod.patterns[0].At(rows - 1, 2) = {0, 0, 0xD, 0};
  return mod;
}

// What pty_session.py saw: its key=value lines and the lines drawn.
struct Terminal {
  std::string report;
  std::vector<std::string> lines;  // each distinct line drawn, in order
  std::string Value(const std::string& key) const {
    const size_t at = report.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 2;
    return report.substr(from, report.find('\n', from) - from);
  }
  // Index of the first line from `from` on that holds `text`, or npos.
  size_t Find(const std::string& text, size_t from = 0) const {
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) return i;
    }
    return std::string::npos;
  }
};

// The number after `name ` in a status line, or -1.
int NumberAfter(const std::string& line, const std::string& name) {
  const size_t at = line.find(name + " ");
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 1);
}

class VzplayLive : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player::WriteModFile(EightChannelSong(), (dir_.path() / "EIGHT.MOD").string()));
    WriteBytes(dir_.path() / "broken.mod", std::vector<uint8_t>(3000, 'x'));
    ASSERT_TRUE(player::WriteModFile(OrdersSong(6, 16, "six orders"), (dir_.path() / "A.MOD").string()));
    ASSERT_TRUE(player::WriteModFile(OrdersSong(6, 16, "six orders"), (dir_.path() / "B.MOD").string()));
    ASSERT_TRUE(player::WriteModFile(OrdersSong(1, 64, "one long"), (dir_.path() / "LONG.MOD").string()));
  }
  // vzplay ARGS on a terminal of `columns`, driven by `actions`.
  Terminal OnTerminal(int columns, const std::string& args,
                      const std::vector<std::string>& actions) const {
    std::string quoted;
    for (const std::string& action : actions) quoted += " " + Quote(action);
    const RunResult run =
        Shell("python3 " + Quote(std::string(VZ_SOURCE_DIR) + "/tests/vzplay/pty_session.py") + " " +
              std::to_string(columns) + " " + Quote(ProgramPath("vzplay")) + " " + args + " --" +
              quoted);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    Terminal terminal{"\n" + run.out, {}};
    size_t at = 0;
    while ((at = run.out.find("\nS:", at)) != std::string::npos) {
      at += 3;
      terminal.lines.push_back(run.out.substr(at, run.out.find('\n', at) - at));
    }
    return terminal;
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

// The status line never reaches the terminal's last column, whatever its
// width and however it changes, and stays on one line redrawn in place: the
// only status line a newline leaves on the screen is the last one. Wide,
// it names the title, the format and the output; narrow, those go first.
TEST_F(VzplayLive, TheStatusLineFitsTheTerminalAsItChanges) {
  const std::string name(90, 'n');
  fs::copy_file(dir_.path() / "A.MOD", dir_.path() / (name + ".mod"));
  const Terminal t = OnTerminal(
      200, name + ".mod",
      {"until:0:01", "key:h", "cols:80", "wait:0.5", "cols:40", "wait:0.3", "key:q", "end"});
  EXPECT_EQ(t.Value("exit"), "0");
  EXPECT_EQ(t.Value("restored"), "1");
  EXPECT_EQ(t.Value("kept_status_lines"), "1");
  const std::string widths = t.Value("widths");
  ASSERT_FALSE(widths.empty());
  size_t checked = 0;
  for (size_t at = 0; at < widths.size(); at = widths.find(',', at) + 1) {
    const int width = std::atoi(widths.c_str() + at);
    const int columns = std::atoi(widths.c_str() + widths.find('/', at) + 1);
    EXPECT_LT(width, columns) << widths;
    ++checked;
    if (widths.find(',', at) == std::string::npos) break;
  }
  EXPECT_GT(checked, 5u);
  const size_t wide = t.Find("\"six orders\"  MOD 4ch  DMA-SB-Stereo  order 1/6");
  EXPECT_NE(wide, std::string::npos) << t.report;
  EXPECT_NE(t.Find("  q, Esc       quit"), std::string::npos) << t.report;
  // At 40 columns: the name cut short, the clock, nothing else.
  const size_t narrow = t.Find(name.substr(0, 23) + "\u2026  0:0");
  ASSERT_NE(narrow, std::string::npos) << t.report;
  EXPECT_EQ(t.lines[narrow].find("six orders"), std::string::npos) << t.lines[narrow];
}

// After seeking three entries into the first file and n, the second plays
// its whole length (5.76 s, not the 2.88 s from its fourth entry on), at the
// volume the keys set in the first.
TEST_F(VzplayLive, SeekThenNextPlaysTheNextFileWholeAtTheSameVolume) {
  const Terminal t = OnTerminal(
      200, "A.MOD B.MOD",
      {"until:[1/2]", "key:\\e[C", "key:\\e[C", "key:\\e[C", "key:+", "key:n", "end"});
  EXPECT_EQ(t.Value("exit"), "0");
  const size_t seeked = t.Find("order 4/6");
  ASSERT_NE(seeked, std::string::npos) << t.report;
  const size_t second = t.Find("[2/2]", seeked);
  ASSERT_NE(second, std::string::npos) << t.report;
  EXPECT_NE(t.lines[second].find("order 1/6"), std::string::npos) << t.lines[second];
  EXPECT_NE(t.lines[second].find("/ 0:05"), std::string::npos) << t.lines[second];
  EXPECT_NE(t.lines[second].find("vol 72"), std::string::npos) << t.lines[second];
  EXPECT_NE(t.Find("0:05 / 0:05", second), std::string::npos) << t.report;
}

// Every key typed reaches the player, however many and whenever they come
// (the card's transfers once went over the BIOS keyboard buffer and lost
// about one key in four).
TEST_F(VzplayLive, EveryKeyTypedArrives) {
  constexpr int Presses = 21;  // 63 + 21 x 9: just below the top, 255
  std::vector<std::string> actions = {"until:0:00"};
  for (int i = 0; i < Presses; ++i) actions.push_back("key:+");
  actions.insert(actions.end(), {"wait:0.3", "key:q", "end"});
  const Terminal t = OnTerminal(200, "A.MOD", actions);
  EXPECT_EQ(t.Value("exit"), "0") << t.report;
  ASSERT_FALSE(t.lines.empty());
  EXPECT_EQ(NumberAfter(t.lines.back(), "vol"), 63 + Presses * 9) << t.lines.back();
}

// Space holds the song where it is; the next space goes on from there, not
// from the start of the order entry.
TEST_F(VzplayLive, PauseResumesWherePlayingStopped) {
  const Terminal t = OnTerminal(
      200, "LONG.MOD", {"until:row 20", "key: ", "wait:1", "key: ", "wait:0.5", "key:q", "end"});
  EXPECT_EQ(t.Value("exit"), "0");
  const size_t paused = t.Find("[paused]");
  ASSERT_NE(paused, std::string::npos) << t.report;
  const int row = NumberAfter(t.lines[paused], "row");
  EXPECT_GE(row, 20) << t.lines[paused];
  ASSERT_LT(paused + 1, t.lines.size()) << t.report;
  const std::string& resumed = t.lines[paused + 1];
  EXPECT_EQ(resumed.find("[paused]"), std::string::npos) << resumed;
  EXPECT_EQ(NumberAfter(resumed, "order"), 1) << resumed;
  EXPECT_GE(NumberAfter(resumed, "row"), row) << resumed;
}

// Ctrl+Z gives the shell its terminal back in line mode; after fg the player
// has its own mode again, draws its status line, and takes keys.
TEST_F(VzplayLive, AfterCtrlZAndFgTheKeysWorkAgain) {
  const Terminal t =
      OnTerminal(80, "--seconds 40 A.MOD",
                 {"until:0:00", "wait:0.5", "stop", "cont", "wait:0.5", "key:q", "end"});
  EXPECT_EQ(t.Value("stopped"), "1") << t.report;
  EXPECT_EQ(t.Value("stopped_mode_lines"), "1") << t.report;
  EXPECT_EQ(t.Value("resumed_raw"), "1") << t.report;
  EXPECT_GT(std::atoi(t.Value("status_after_cont").c_str()), 0) << t.report;
  EXPECT_EQ(t.Value("exit"), "0") << t.report;  // q was read: no echo, no wait for Enter
  EXPECT_EQ(t.Value("restored"), "1");
}

// --start: play from an order entry, measured from there (four entries of
// 0.96 s), live and rendered; an entry past the song is refused.
TEST_F(VzplayLive, StartPlaysFromAnOrderEntry) {
  const Terminal t = OnTerminal(200, "--start 3 A.MOD", {"until:0:00", "wait:0.3", "key:q", "end"});
  EXPECT_EQ(t.Value("exit"), "0");
  const size_t first = t.Find("0:00 / ");
  ASSERT_NE(first, std::string::npos) << t.report;
  EXPECT_NE(t.lines[first].find("order 3/6"), std::string::npos) << t.lines[first];
  EXPECT_NE(t.lines[first].find("/ 0:03"), std::string::npos) << t.lines[first];

  const std::string vzplay = Quote(ProgramPath("vzplay"));
  const RunResult render = RunShell(dir_.path(), vzplay + " -q --start 3 -o out.wav A.MOD");
  ASSERT_EQ(render.exit_code, 0) << render.err;
  EXPECT_EQ(fs::file_size(dir_.path() / "out.wav"), 44u + 4 * 48 * 440 * 4);
  const RunResult past = RunShell(dir_.path(), vzplay + " -q --start 7 -o out.wav A.MOD");
  EXPECT_EQ(past.exit_code, 1);
  EXPECT_NE(past.err.find("A.MOD: --start 7: the song has 6 order entries"), std::string::npos)
      << past.err;
  const RunResult info = RunShell(dir_.path(), vzplay + " --info --start 2 A.MOD");
  EXPECT_EQ(info.exit_code, 2) << info.err;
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
  // Neither where an installed tree keeps it nor beside the program.
  const std::string why = "no audio (cannot load " +
                          (dir_.path().parent_path() / "lib/vzine/vzine-sdl.so").string() + ": ";
  EXPECT_NE(live.err.find(why), std::string::npos) << live.err;
  EXPECT_NE(live.err.find("nor is there one beside the program, " +
                          (dir_.path() / "vzine-sdl.so").string() + ")"),
            std::string::npos)
      << live.err;
  EXPECT_FALSE(fs::exists(dir_.path() / "card.raw"));
}

}  // namespace
}  // namespace fixtures
