// A song change in the reader starts the output again without a thump: in
// the VZ_WAV capture of a headless run, the moments around the song key (the
// output stopped, the next song loaded and started) peak no higher than
// the next song does once it plays, through a DAC alone and a DAC beside
// the Sound Blaster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/writers/mod_writer.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/reader_scenario.h"
#include "tests/support/square_song.h"

namespace {

using fixtures::ReaderScenario;

// An empty row (120 ms), then a square of `period` on channels 1 and 2
// rising from volume 0 to full over a row (no start of its own to overshoot
// the level it keeps), for the rest of the pattern, looping.
std::vector<uint8_t> QuietThenSquare(uint16_t period) {
  player::ModDescription mod = fixtures::SquareSheet("square", 90);
  for (int channel : {0, 1}) {
    mod.patterns[0].At(1, channel) = {1, period, 0xC, 0};  // volume 0
    mod.patterns[0].At(2, channel) = {0, 0, 0xA, 0xF0};    // up 15 a tick
  }
  return player::WriteMod(mod);
}

// The left channel's peak over [from_s, to_s) of a 48 kHz stereo capture.
int Peak(const std::vector<uint8_t>& wav, double from_s, double to_s) {
  int peak = 0;
  const auto a = static_cast<size_t>(from_s * 48000), b = static_cast<size_t>(to_s * 48000);
  for (size_t k = a; k < b && 44 + 4 * k + 1 < wav.size(); ++k) {
    peak = std::max(peak, std::abs(static_cast<int16_t>(wav[44 + 4 * k] | wav[45 + 4 * k] << 8)));
  }
  return peak;
}

struct Case {
  uint8_t config_device;  // vzine.ini's byte: the row of the output, plus one
  const char* name;
};

class SongChangeStart : public ::testing::TestWithParam<Case> {};

TEST_P(SongChangeStart, TheMomentsAfterTheSongKeyPeakNoHigherThanTheNextSong) {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  issue.config = {GetParam().config_device, 13, 1, 7, 0, 0, 2, 1, 0};  // 22,000 Hz
  ReaderScenario scenario(issue);
  scenario.Write("A.MOD", QuietThenSquare(428));
  scenario.Write("B.MOD", QuietThenSquare(428));
  const auto run =
      scenario.Run("wait 3000\nkey >\nwait 2000\nkey Esc\n", {{"VZ_WAV", "music.wav"}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<uint8_t> wav = fixtures::ReadBytes(scenario.Dir() / "music.wav");
  const int later = Peak(wav, 3.6, 4.8);  // the second song, long started
  EXPECT_GT(later, 3000) << "the second song plays";
  // From the key (the first song still sounds until it is stopped) to well
  // past the second song's start; within 2 % (a square's tilt through the
  // DC blocker), where a thump reached twice the song's level.
  const int around = Peak(wav, 2.9, 3.5);
  EXPECT_LE(around, later * 1.02) << GetParam().name << ": " << around << " against " << later;
}

INSTANTIATE_TEST_SUITE_P(Outputs, SongChangeStart,
                         ::testing::Values(Case{8, "DAC_Mono"}, Case{5, "DAC_SB"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
