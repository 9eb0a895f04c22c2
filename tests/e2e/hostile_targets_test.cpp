// The reader against targets that fail, stall or lie: printers that refuse
// the job or never end, stop signals in the middle of the start-up check,
// modules named like DOS devices and a background cut before its palette.
// Nothing may be lost in silence, and nothing may freeze the reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>

#include "magazine_builder.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/reader_scenario.h"
#include "tests/support/square_song.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Quote;
using fixtures::RunResult;

const std::string kPrint =
    "wait 3000\nkey Enter\nwait 5000\nkey Up\nkey Up\nkey Enter\nwait 5000\nkey Esc\nwait 3000\n";

fixtures::IssueFiles ArticleIssue(int lines) {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  e2e::TestArticle article{e2e::NumberedLines(std::string(40, 'x'), lines)};
  issue.pages = e2e::PagesFile({{"Artigo", 0}, {"Sair"}}, {article});
  return issue;
}

struct TimedRun {
  RunResult run;
  double seconds = 0;
};

// The reader run headless in `dir` under a shell, `after` run beside it
// ($p is its pid), with a watchdog that kills a reader frozen for 30 s so
// that the test fails instead of hanging. The last line of standard output
// is "STATUS MILLISECONDS", the time from $s (set when the reader starts,
// reset by `after` as it likes) to its end.
TimedRun ShellRun(const fs::path& dir, const std::string& env, const std::string& after) {
  const std::string command = "s=$(date +%s%N)\nVZ_HEADLESS=1 VZ_INPUT=script.txt " + env + " " +
                              Quote(fixtures::ProgramPath("vzine")) + " & p=$!\n" +
                              "(sleep 30; kill -KILL $p 2>/dev/null) & w=$!\n" + after +
                              "\nwait $p; r=$?; e=$(date +%s%N); kill $w 2>/dev/null\n" +
                              "printf '\\n%s %s\\n' $r $(( (e - s) / 1000000 ))\n";
  TimedRun timed;
  timed.run = fixtures::RunShell(dir, command);
  const size_t last = timed.run.out.find_last_of('\n', timed.run.out.size() - 2);
  std::istringstream tail(timed.run.out.substr(last == std::string::npos ? 0 : last + 1));
  int ms = -1;
  tail >> timed.run.exit_code >> ms;
  timed.seconds = ms / 1000.0;
  return timed;
}

TEST(HostileTargets, APrinterThatFailsOrStallsIsAPrinterFailureAndNeverFreezesTheReader) {
  struct Case {
    const char* what;
    std::string printer;  // VZ_PRINTER, or "fifo" for a FIFO nobody reads
    int lines;
    int exit_code;
    std::string message;  // on standard error
  } cases[] = {
      {"a command that fails", "|sleep 0.2; exit 1", 40, 160,
       "printer command sleep 0.2; exit 1: failed (exit status 1)"},
      // It ends before it reads (a broken pipe) or after (status 127).
      {"a command that is not there", "|no-such-printer-command", 40, 160,
       "printer command no-such-printer-command: "},
      {"a FIFO nobody reads", "fifo", 40, 160, "printer spool fifo: a FIFO that nobody reads"},
      {"a command that never ends", "|sleep 60", 40, 160,
       "printer command sleep 60: did not end within 3 s: stopped"},
      // More than a pipe holds: the writes themselves stall.
      {"a command that reads nothing", "|sleep 60", 3000, 160, "took nothing for 3 s"},
      {"a command that works", "|cat > printed.txt", 40, 124, ""},  // to the script's end
  };
  for (const Case& c : cases) {
    fixtures::TempDir dir;
    fixtures::WriteIssue(dir.path(), ArticleIssue(c.lines));
    fixtures::WriteBytes(dir.path() / "script.txt", {kPrint.begin(), kPrint.end()});
    if (c.printer == "fifo") {
      ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    }
    const TimedRun timed = ShellRun(dir.path(), "VZ_PRINTER=" + Quote(c.printer), "");
    EXPECT_EQ(timed.run.exit_code, c.exit_code) << c.what << ": " << timed.run.err;
    EXPECT_LT(timed.seconds, 8) << c.what << ": the waits are 3 s at most";
    if (c.exit_code != 124) {  // reported as a printer that fails
      EXPECT_NE(timed.run.err.find(c.message), std::string::npos)
          << c.what << ": " << timed.run.err;
      EXPECT_NE(timed.run.err.find("Runtime error 160: device write fault (LPT1)"),
                std::string::npos)
          << c.what << ": " << timed.run.err;
    } else {
      const std::vector<uint8_t> printed = fixtures::ReadBytes(dir.path() / "printed.txt");
      const std::string text(printed.begin(), printed.end());
      EXPECT_TRUE(text.ends_with("          " + std::string(40, 'x') + " 40\r\n")) << timed.run.err;
    }
  }
}

// A 4 GiB - 1 byte data file keeps the check reading for many seconds: the
// signal is acted on within 0.2 s there, with the signal's exit status.
TEST(HostileTargets, StopSignalsEndTheStartUpCheckAtOnce) {
  struct Case {
    const char* signal;
    int exit_code;
  } cases[] = {{"INT", 130}, {"TERM", 143}};
  for (const Case& c : cases) {
    fixtures::TempDir dir;
    fixtures::WriteIssue(dir.path(), fixtures::SmallIssue());
    fs::resize_file(dir.path() / "VZINE.CMP", (uintmax_t{1} << 32) - 1);  // sparse
    fixtures::WriteBytes(dir.path() / "script.txt", {});
    const TimedRun timed = ShellRun(
        dir.path(), "", std::string("sleep 0.5; s=$(date +%s%N); kill -") + c.signal + " $p");
    EXPECT_EQ(timed.run.exit_code, c.exit_code) << c.signal << ": " << timed.run.err;
    EXPECT_LT(timed.seconds, 0.2) << c.signal;
    EXPECT_NE(timed.run.out.find("Checando : VZINE.CMP o"), std::string::npos) << timed.run.out;
  }
}

// DOS takes LPT1 and PRN as the printer only without an extension: modules
// of those names are files, listed and played.
TEST(HostileTargets, ModulesNamedLikeThePrinterArePlayed) {
  for (const char* name : {"PRN.MOD", "LPT1.MOD", "Lpt1.Mod"}) {
    fixtures::IssueFiles issue = fixtures::SmallIssue();
    issue.config = {8, 13, 1, 7, 0, 0, 2, 1, 0};  // the mono printer-port DAC
    fixtures::ReaderScenario scenario(issue);
    scenario.Write(name, fixtures::SquareSong(428));
    const RunResult run = scenario.Run("wait 3000\nkey Esc\n", {{"VZ_WAV", "music.wav"}});
    EXPECT_EQ(run.exit_code, 0) << name << ": " << run.out << run.err;
    std::string listed = name;
    for (char& ch : listed) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(run.out.find("Musicas disponiveis -> " + listed), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("negado"), std::string::npos) << run.out;
    const std::vector<uint8_t> wav = fixtures::ReadBytes(scenario.Dir() / "music.wav");
    bool sound = false;
    for (size_t i = 44; i + 1 < wav.size() && !sound; i += 2)
      sound = wav[i] != 0 || wav[i + 1] != 0;
    EXPECT_TRUE(sound) << name << ": the song plays";
  }
}

// Cut before its palette block (the checksum made anew), the background
// decodes whole and would fade in black: it is a damaged picture.
TEST(HostileTargets, ABackgroundCutBeforeItsPaletteIsADamagedPicture) {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  for (size_t cut : {size_t{769}, size_t{1}}) {
    issue.background = fixtures::SmallIssue().background;
    issue.background.resize(issue.background.size() - cut);
    fixtures::ReaderScenario scenario(issue);
    const RunResult run = scenario.Run("wait 3000\n");
    EXPECT_EQ(run.exit_code, 0) << cut << ": " << run.err;
    EXPECT_NE(run.out.find("Erro numero 6 -> Formato de arquivo invalido !."), std::string::npos)
        << cut << ": " << run.out;
  }
}

}  // namespace
