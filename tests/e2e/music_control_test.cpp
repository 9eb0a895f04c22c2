// Music while reading: the first song starts with the main menu, the song
// keys move along the list and past damaged songs, the volume keys step the
// level, and a first song that does not load ends the reader with its
// message. What plays is read back from the VZ_WAV capture: each fixture
// song is one steady square of its own pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/reader_scenario.h"
#include "tests/support/square_song.h"

namespace {

using fixtures::ReaderScenario;

using fixtures::SquareSong;

const std::vector<uint8_t> kDamaged(3000, 'x');  // no module: status 5

struct Capture {
  std::vector<int16_t> left;  // the left channel at 48 kHz
  // Zero crossings a second and RMS over [from_s, to_s).
  double Crossings(double from_s, double to_s) const {
    const size_t a = static_cast<size_t>(from_s * 48000), b = static_cast<size_t>(to_s * 48000);
    int n = 0;
    for (size_t k = a + 1; k < b && k < left.size(); ++k) n += (left[k - 1] < 0) != (left[k] < 0);
    return n / (to_s - from_s);
  }
  double Rms(double from_s, double to_s) const {
    const size_t a = static_cast<size_t>(from_s * 48000), b = static_cast<size_t>(to_s * 48000);
    double sum = 0;
    for (size_t k = a; k < b && k < left.size(); ++k) sum += double(left[k]) * left[k];
    return std::sqrt(sum / double(b - a));
  }
};

Capture ReadCapture(const std::filesystem::path& wav) {
  const std::vector<uint8_t> bytes = fixtures::ReadBytes(wav);
  Capture c;
  for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
    c.left.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  return c;
}

// An issue with music on the mono printer-port DAC at 22,000 Hz.
fixtures::IssueFiles MusicIssue() {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  issue.config = {8, 13, 1, 7, 0, 0, 2, 1, 0};
  return issue;
}

// Square pitches: period 428 plays the 32-byte loop at about 261 Hz, so
// each song's crossings a second tell it apart.
constexpr uint16_t kLow = 428, kHigh = 214;

class MusicControl : public ::testing::Test {
 protected:
  MusicControl() : scenario_(MusicIssue()) {}
  Capture Play(const std::string& script) {
    const auto run = scenario_.Run(script + "key Esc\n", {{"VZ_WAV", "music.wav"}});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return ReadCapture(scenario_.Dir() / "music.wav");
  }
  ReaderScenario scenario_;
};

TEST_F(MusicControl, TheFirstSongPlaysAndTheSongKeysMoveAlongTheList) {
  scenario_.Write("A.MOD", SquareSong(kLow));
  scenario_.Write("B.MOD", SquareSong(kHigh));
  const Capture c = Play("wait 3000\nkey >\nwait 2000\nkey >\nwait 2000\nkey <\nwait 2000\n");
  const double low = c.Crossings(2.0, 2.9), high = c.Crossings(3.3, 4.7);
  EXPECT_NEAR(high / low, 2.0, 0.1);
  EXPECT_NEAR(c.Crossings(5.3, 6.7), high, high * 0.05);  // ">" on the last song: no change
  EXPECT_NEAR(c.Crossings(7.3, 8.7), low, low * 0.05);    // "<": back to song 1
}

TEST_F(MusicControl, ADamagedLastSongTurnsTheSearchBack) {
  scenario_.Write("A.MOD", SquareSong(kLow));
  scenario_.Write("B.MOD", SquareSong(kHigh));
  scenario_.Write("C.MOD", kDamaged);
  const Capture c = Play("wait 3000\nkey >\nwait 2000\nkey >\nwait 2000\n");
  const double high = c.Crossings(3.3, 4.7);
  EXPECT_NEAR(high / c.Crossings(2.0, 2.9), 2.0, 0.1);
  EXPECT_NEAR(c.Crossings(5.3, 6.7), high, high * 0.05);  // song 2 again
}

TEST_F(MusicControl, ADamagedSongInTheMiddleIsSkipped) {
  scenario_.Write("A.MOD", SquareSong(kLow));
  scenario_.Write("B.MOD", kDamaged);
  scenario_.Write("C.MOD", SquareSong(kHigh));
  const Capture c = Play("wait 3000\nkey >\nwait 2000\nkey <\nwait 2000\n");
  const double low = c.Crossings(2.0, 2.9);
  EXPECT_NEAR(c.Crossings(3.3, 4.7) / low, 2.0, 0.1);   // song 3
  EXPECT_NEAR(c.Crossings(5.3, 6.7), low, low * 0.05);  // back past song 2 to song 1
}

TEST_F(MusicControl, EachVolumeStepIsHeard) {
  scenario_.Write("A.MOD", SquareSong(kLow));
  const Capture c = Play("wait 3000\nkey -\nwait 1000\nkey -\nwait 1000\nkey +\nwait 1000\n");
  const double at127 = c.Rms(2.0, 2.9), at118 = c.Rms(3.2, 3.9), at109 = c.Rms(4.2, 4.9),
               back = c.Rms(5.2, 5.9);
  EXPECT_NEAR(at118 / at127, 118.0 / 127.0, 0.02);
  EXPECT_NEAR(at109 / at127, 109.0 / 127.0, 0.02);
  EXPECT_NEAR(back / at127, 118.0 / 127.0, 0.02);
}

TEST_F(MusicControl, KeysTypedAheadDuringSongChangesEndCleanly) {
  scenario_.Write("A.MOD", SquareSong(kLow));
  scenario_.Write("B.MOD", SquareSong(kHigh));
  scenario_.Write("C.MOD", kDamaged);
  // No waits: each change stops the song while more keys are waiting.
  const Capture c = Play("wait 2000\nkey >\nkey >\nkey >\nkey <\nkey +\nkey >\nkey <\nwait 2000\n");
  EXPECT_GT(c.Rms(3.0, 3.9), 1000.0);  // a song plays at the end
}

TEST(MusicStart, ADamagedFirstSongEndsTheReaderWithItsMessage) {
  ReaderScenario scenario(MusicIssue());
  scenario.Write("A.MOD", kDamaged);
  const auto run = scenario.Run("wait 2000\nkey Esc\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The console writes DOS line ends as the host's.
  EXPECT_NE(run.out.find("musicas...\n\nERRO lendo o arquivo : "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("A.MOD\n"), std::string::npos) << run.out;
}

// With too little DOS memory left at start for the DMA ring (3,500 bytes
// in one 64 KB page) every output, whatever it plays through, says so and
// the reader goes on without music; "File", which has no output of its own,
// once crashed there.
TEST(MusicStart, NoDosMemoryForTheDmaRingTurnsTheMusicOffForEveryOutput) {
  struct Case {
    uint8_t device;  // the set-up program's device byte
    const char* name;
    const char* free_kb;
  };
  const Case cases[] = {
      {4, "File", "0"},           {4, "File", "6"},  {2, "Speaker", "3"},
      {8, "DAC-Mono", "0"},       {3, "AdLib", "0"}, {15, "Mix-DMA-SB-Stereo", "0"},
      {12, "SBlaster-Mono", "5"},
  };
  for (const Case& c : cases) {
    fixtures::IssueFiles issue = fixtures::SmallIssue();
    issue.config = {c.device, 13, 1, 7, 0, 0, 2, 1, 0};
    ReaderScenario scenario(issue);
    scenario.Write("A.MOD", SquareSong(kLow));
    const auto run = scenario.Run("wait 3000\nkey Esc\n",
                                  {{"VZ_WAV", "music.wav"}, {"VZ_DOS_FREE_KB", c.free_kb}});
    const std::string label = std::string(c.name) + " at " + c.free_kb + " KB";
    EXPECT_EQ(run.exit_code, 0) << label << ": " << run.err;
    const std::string message =
        std::string("vzine: no DOS memory for the DMA ring of ") + c.name + "; no music\n";
    EXPECT_NE(run.err.find(message), std::string::npos) << label << ": " << run.err;
    const Capture capture = ReadCapture(scenario.Dir() / "music.wav");
    EXPECT_LT(capture.Rms(1.0, 2.5), 1.0) << label;
  }
}

// With the ring's 3.5 KB to spare, the same outputs play.
TEST(MusicStart, SevenKilobytesOfDosMemoryAreEnoughForTheRing) {
  for (const uint8_t device : {uint8_t{4}, uint8_t{15}}) {  // File, Mix-DMA-SB-Stereo
    fixtures::IssueFiles issue = fixtures::SmallIssue();
    issue.config = {device, 13, 1, 7, 0, 0, 2, 1, 0};
    ReaderScenario scenario(issue);
    scenario.Write("A.MOD", SquareSong(kLow));
    const auto run =
        scenario.Run("wait 3000\nkey Esc\n", {{"VZ_WAV", "music.wav"}, {"VZ_DOS_FREE_KB", "7"}});
    EXPECT_EQ(run.exit_code, 0) << int{device} << ": " << run.err;
    EXPECT_EQ(run.err.find("no DOS memory"), std::string::npos) << run.err;
    EXPECT_GT(ReadCapture(scenario.Dir() / "music.wav").Rms(1.0, 2.5), 1000.0) << int{device};
  }
}

// The machine's card takes the IRQ line and DMA channel vzine.ini names:
// every set-up the set-up program offers plays.
TEST(MusicStart, TheSoundBlasterSitsWhereVzineIniSays) {
  struct Case {
    uint8_t dma, irq;
  };
  for (const Case c : {Case{3, 5}, Case{0, 10}, Case{3, 2}, Case{1, 7}}) {
    fixtures::IssueFiles issue = fixtures::SmallIssue();
    issue.config = {15, 13, c.dma, c.irq, 0, 0, 2, 1, 0};  // Mix-DMA-SB-Stereo
    ReaderScenario scenario(issue);
    scenario.Write("A.MOD", SquareSong(kLow));
    const auto run = scenario.Run("wait 3000\nkey Esc\n", {{"VZ_WAV", "music.wav"}});
    const std::string label =
        "DMA " + std::to_string(c.dma) + " IRQ " + std::to_string(c.irq) + ": " + run.err;
    EXPECT_EQ(run.exit_code, 0) << label;
    EXPECT_EQ(run.err, "") << label;
    EXPECT_GT(ReadCapture(scenario.Dir() / "music.wav").Rms(1.0, 2.5), 1000.0) << label;
  }
}

// Where the chosen output still cannot play (no card, a card where the
// program does not look, an IRQ or DMA channel forced away from vzine.ini's)
// one line says which output and why; the reader reads on.
TEST(MusicStart, AnOutputThatCannotPlaySaysWhyInOneLine) {
  struct Case {
    uint8_t device;
    fixtures::MachineEnvironment env;
    const char* line;  // "" = none, and the music plays
  };
  const Case cases[] = {
      {15,
       {{"VZ_SB_BASE", "none"}},
       "vzine: Mix-DMA-SB-Stereo cannot play: the machine has no Sound Blaster "
       "(VZ_SB_BASE=none)\n"},
      {15,
       {{"VZ_SB_IRQ", "5"}},
       "vzine: Mix-DMA-SB-Stereo plays with gaps: the Sound Blaster raises IRQ 5 (VZ_SB_IRQ), "
       "vzine.ini names 7\n"},
      {13,
       {{"VZ_SB_DMA", "3"}},
       "vzine: DMA-SB-Mono cannot play: the Sound Blaster uses DMA 3 (VZ_SB_DMA), vzine.ini "
       "names 1\n"},
      {12,
       {{"VZ_SB_BASE", "300"}},
       "vzine: SBlaster-Mono cannot play: the Sound Blaster is at 300h (VZ_SB_BASE), where the "
       "program does not look (210h..280h)\n"},
      {5,
       {{"VZ_SB_BASE", "none"}},
       "vzine: DAC-SB plays only its printer-port half: the machine has no Sound Blaster "
       "(VZ_SB_BASE=none)\n"},
      {12, {{"VZ_SB_IRQ", "5"}, {"VZ_SB_DMA", "0"}}, ""},  // direct output: no IRQ, no DMA
      {8, {{"VZ_SB_BASE", "none"}}, ""},                   // DAC-Mono needs no card
  };
  for (const Case& c : cases) {
    fixtures::IssueFiles issue = fixtures::SmallIssue();
    issue.config = {c.device, 13, 1, 7, 0, 0, 2, 1, 0};
    ReaderScenario scenario(issue);
    scenario.Write("A.MOD", SquareSong(kLow));
    auto env = c.env;
    env["VZ_WAV"] = "music.wav";
    const auto run = scenario.Run("wait 3000\nkey Esc\n", env);
    EXPECT_EQ(run.exit_code, 0) << c.line << run.err;
    EXPECT_EQ(run.err, c.line);
    const double rms = ReadCapture(scenario.Dir() / "music.wav").Rms(1.0, 2.5);
    const std::string_view line = c.line;
    if (line.find("cannot play") != std::string_view::npos) {
      EXPECT_LT(rms, 1.0) << line;
    } else if (line.find("with gaps") != std::string_view::npos) {
      // Blocks only every 20 ticks: about a third of a full run's 10,000.
      EXPECT_GT(rms, 1000.0) << line;
      EXPECT_LT(rms, 6000.0) << line;
    } else if (line.empty()) {
      EXPECT_GT(rms, 8000.0) << int{c.device};
    }
  }
}

}  // namespace
