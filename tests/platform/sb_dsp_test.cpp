// The Sound Blaster DSP's port side: reset, version, status bits, direct
// output, the speaker switch, the mixer chip by DSP version.
#include <string>

#include "tests/platform/sb_machine.h"

namespace core_test {
namespace {

using platform::In8;
using platform::Now;
using platform::Out8;

// Checks the DSP and the mixer through port reads and writes, as a program reaches them. Card
// starts a fresh machine with the wanted version, and Reset then brings the DSP to the point where
// it takes commands. Output is observed through levels_, which the fixture's listener fills, and
// internal state through CurrentSoundBlaster. Behaviour that depends on the version runs once per
// VersionCase; the rest uses one fixed version per test.
struct VersionCase {
  uint16_t version;
  bool mixer;
  bool speaker_switch;  // D3h mutes the output
};

class SbVersionTest : public SbTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SbVersionTest, ResetAnswersAaWithinThePollsButNotAtOnce) {
  Card(GetParam().version);
  const int polls = Reset();
  // Reset returns 0 when no answer came and 1 when the first poll had it, so this bound rules out
  // both a dead card and an instant answer.
  EXPECT_GT(polls, 1) << "the answer takes machine time";
  EXPECT_LT(polls, 50);
}

TEST_P(SbVersionTest, VersionCommandAnswersMajorThenMinor) {
  Card(GetParam().version);
  ASSERT_GT(Reset(), 0);
  EXPECT_TRUE(Write(0xE1));
  // The version is packed with the major number in the high byte: 0405h must answer 4, then 5.
  EXPECT_EQ(Read(), GetParam().version >> 8);
  EXPECT_EQ(Read(), GetParam().version & 0xFF);
}

TEST_P(SbVersionTest, MixerRegister22ReadsBackOnlyWhereThereIsAMixer) {
  Card(GetParam().version);
  const uint8_t before = ReadMixer(0x22);
  WriteMixer(0x22, 0xF3);
  // Compares two truths: with a mixer F3h must read back, and without one it must not. No DSP
  // reset is needed, as the mixer has its own ports.
  EXPECT_EQ(ReadMixer(0x22) == 0xF3, GetParam().mixer);
  WriteMixer(0x22, before);
  if (GetParam().mixer) {
    EXPECT_EQ(ReadMixer(0x22), before);
  }
}

TEST_P(SbVersionTest, DirectOutputIsHeardOnlyWithTheSpeakerOn) {
  Card(GetParam().version);
  ASSERT_GT(Reset(), 0);
  // Command 10h takes the next byte as the sample. The steps give one level each: C0h while muted,
  // D1h, 30h, and D3h, after the one from the reset.
  Write(0x10);
  Write(0xC0);
  Write(0xD1);
  Write(0x10);
  Write(0x30);
  Write(0xD3);
  ASSERT_EQ(levels_.size(), 5u);  // the reset's mute counts as one change
  // 80h is the middle of unsigned 8-bit samples, so it means silence. Where the switch has no
  // effect, C0h is heard at once and 30h stays after D3h.
  const uint8_t muted = GetParam().speaker_switch ? 0x80 : 0xC0;
  EXPECT_EQ(levels_[1].left, muted) << "speaker still off after the reset";
  EXPECT_EQ(levels_[2].left, 0xC0) << "D1h lets the held level through";
  EXPECT_EQ(levels_[3].left, 0x30);
  EXPECT_EQ(levels_[3].right, 0x30);
  EXPECT_EQ(levels_[4].left, GetParam().speaker_switch ? 0x80 : 0x30);
}

INSTANTIATE_TEST_SUITE_P(Versions, SbVersionTest,
                         ::testing::Values(VersionCase{0x0105, false, true},
                                           VersionCase{0x0201, false, true},
                                           VersionCase{0x0302, true, true},
                                           VersionCase{0x0405, true, false}),
                         [](const auto& info) {
                           // Gives Dsp15, Dsp21, Dsp32 and Dsp45.
                           return "Dsp" + std::to_string(info.param.version >> 8) +
                                  std::to_string(info.param.version & 0xFF);
                         });

TEST_F(SbTest, WriteStatusIsBusyRightAfterAWrite) {
  Card(0x0302);
  ASSERT_GT(Reset(), 0);
  EXPECT_EQ(In8(Base + 0x0C) & 0x80, 0);
  Out8(Base + 0x0C, 0xD1);
  // The first status read after the write sees bit 7 set and the second sees it clear, so a
  // polling loop ends even if nothing else lets time pass.
  EXPECT_EQ(In8(Base + 0x0C) & 0x80, 0x80);
  EXPECT_EQ(In8(Base + 0x0C) & 0x80, 0);
}

TEST_F(SbTest, ResetAnswersAfterMachineTimeAloneToo) {
  Card(0x0302);
  Out8(Base + 6, 1);
  Out8(Base + 6, 0);
  // One look right after the reset finds no data; after that the test only waits, so the answer
  // must come from the clock and not from repeated polls.
  EXPECT_EQ(In8(Base + 0x0E) & 0x80, 0);
  platform::WaitUntil(Now() + platform::MillisecondsToTicks(1));
  EXPECT_EQ(In8(Base + 0x0E) & 0x80, 0x80);
  // Reading the data port takes the byte out, which is why the status bit is clear in the next
  // check.
  EXPECT_EQ(In8(Base + 0x0A), 0xAA);
  EXPECT_EQ(In8(Base + 0x0E) & 0x80, 0) << "one answer only";
}

TEST_F(SbTest, OnlyTheConfiguredBaseAnswers) {
  Card(0x0302, 0x240);
  EXPECT_EQ(Reset(0x220), 0);
  EXPECT_EQ(Reset(0x230), 0);
  EXPECT_GT(Reset(0x240), 0);
}

TEST_F(SbTest, NoCardLeavesEveryPortOpen) {
  // Base 0 stands for no card. Reset then runs through its polls at eight possible bases without
  // meeting AAh, and single reads give FFh as open ports do.
  Card(0x0302, 0);
  for (uint16_t base = 0x210; base <= 0x280; base += 0x10) EXPECT_EQ(Reset(base), 0);
  EXPECT_EQ(In8(0x22C), 0xFF);
  EXPECT_EQ(ReadMixer(0x22), 0xFF);
  EXPECT_FALSE(platform::CurrentSoundBlaster().present);
}

TEST_F(SbTest, IdentificationTextEndsWithAZeroOnVersion4) {
  Card(0x0405);
  ASSERT_GT(Reset(), 0);
  Write(0xE3);
  std::string text;
  // The limit of 80 characters ends the loop if no zero ever comes; the text itself is not checked
  // beyond being non-empty.
  for (uint8_t c = Read(); c != 0 && text.size() < 80; c = Read()) text += static_cast<char>(c);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(In8(Base + 0x0E) & 0x80, 0) << "nothing after the zero";
}

TEST_F(SbTest, CommandsAfterAnUnansweredReadStillWork) {
  Card(0x0201);
  ASSERT_GT(Reset(), 0);
  Write(0xE1);
  Write(0xD1);  // the version is never read: the DSP still takes commands
  EXPECT_TRUE(platform::CurrentSoundBlaster().speaker_on);
  // The unread answer survives the later command: the major number 2 is still the first byte out.
  EXPECT_EQ(Read(), 0x02);
}

TEST_F(SbTest, StereoSwitchIsBitOneOfRegister0E) {
  Card(0x0302);
  WriteMixer(0x0E, 0x20);
  // Changes bit 1 by read, mask and write, as a program does. 20h becomes 22h, so the other bit
  // must survive the round trip.
  WriteMixer(0x0E, (ReadMixer(0x0E) & 0xFD) | 0x02);
  EXPECT_EQ(ReadMixer(0x0E), 0x22);
}

}  // namespace
}  // namespace core_test
