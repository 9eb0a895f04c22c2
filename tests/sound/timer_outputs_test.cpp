// What the timer-driven outputs write for chosen frames: the DAC bytes, the
// speaker's pulse counts and their one-interrupt delay, the AdLib's levels
// and register writes, and nothing at all while no frame is there.
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "sound/out_speaker.h"
#include "sound/output_device.h"
#include "sound/sb_access.h"
#include "sound/timer.h"
#include "tests/sound/output_fixture.h"

namespace sound::testing {
namespace {

using platform::PortAccess;

std::vector<uint16_t> Values(const std::vector<PortAccess>& accesses) {
  std::vector<uint16_t> v;
  for (const auto& a : accesses) v.push_back(a.value);
  return v;
}

class TimerOutputTest : public OutputTest {};

TEST_F(TimerOutputTest, DacBytesForQuotedFrames) {
  struct Case {
    const char* device;
    MixFrame frame;
    bool filter;
    std::vector<uint16_t> bytes;  // to 378h, in order
  };
  // Each case plays its frame twice.
  const Case cases[] = {
      {"DAC-Mono", GroupFrame(0, 0), false, {0x80, 0x80}},
      {"DAC-Mono", GroupFrame(20000, 20000), false, {0xFF, 0xFF}},  // saturated
      {"DAC-Stereo", GroupFrame(8192, -8192), false, {0xC0, 0x40, 0xC0, 0x40}},
      {"Mix-DAC-Stereo", GroupFrame(8192, -8192), false, {0xA0, 0x60, 0xA0, 0x60}},
      // Mix2: a' = 4096, b' = -4096, M = 0; X = (M >> 1) + H with H = 1234
      // at start, then the previous M (0): 5330, -2862, then 4096, -4096.
      {"Mix2-DAC-Stereo", GroupFrame(8192, -8192), false, {0x94, 0x74, 0x90, 0x70}},
      // The mono filter from states -1, -1 on a steady 4096: -2052, then 1150.
      {"DAC-Mono", GroupFrame(4096, 0), true, {0x77, 0x84}},
      {"DAC-Stereo", GroupFrame(4096, 0), true, {0xA0, 0x80, 0xA0, 0x80}},  // never filtered
  };
  for (const Case& c : cases) {
    Output().OutputFilter = c.filter;
    StartDevice(c.device, 16000);
    platform::PortTrace trace;
    Queue({c.frame, c.frame}, 15909);
    Interrupt();
    Interrupt();
    EXPECT_EQ(Values(WritesTo(trace, 0x378)), c.bytes) << c.device;
    StopOutput();
    // Fresh filter states and mid values for the next case.
    InitOutputs();
  }
  Output().OutputFilter = false;
}

TEST_F(TimerOutputTest, NoFrameNoWrite) {
  for (const char* name : {"DAC-Mono", "DAC-Stereo", "AdLib"}) {
    StartDevice(name, 16000);
    platform::PortTrace trace;
    Interrupt();  // the ring is empty
    EXPECT_TRUE(WritesTo(trace, 0x378).empty()) << name;
    EXPECT_TRUE(WritesTo(trace, 0x389).empty()) << name;
    EXPECT_EQ(Output().OutputIdle, 1) << name;
    StopOutput();
  }
}

TEST_F(TimerOutputTest, SpeakerPulseTableFollowsTheDivisor) {
  StartDevice("Speaker", 16000);  // divisor 75
  EXPECT_EQ(SpeakerCurve[128], 32);
  EXPECT_EQ(Speaker().SpeakerPulses[0x80], 21);
  EXPECT_EQ(Speaker().SpeakerPulses[0x00], 41);
  EXPECT_EQ(Speaker().SpeakerPulses[0xFF], 1);
  Queue({GroupFrame(0, 0)}, 22095);  // divisor 54: the table is rebuilt
  Interrupt();
  EXPECT_EQ(Speaker().SpeakerPulses[0x00], 30);
  EXPECT_EQ(Speaker().SpeakerPulses[0xFF], 1);
  // The curve falls from 64 to 1 without rising.
  EXPECT_EQ(SpeakerCurve[0], 64);
  EXPECT_EQ(SpeakerCurve[255], 1);
  for (int i = 1; i < 256; ++i) EXPECT_LE(SpeakerCurve[i], SpeakerCurve[i - 1]) << i;
}

TEST_F(TimerOutputTest, SpeakerWritesEachCountOneInterruptLaterAndFirst) {
  StartDevice("Speaker", 16000);
  Queue({GroupFrame(0, 0), GroupFrame(-32768, 0), GroupFrame(32767, 0)}, 15909);
  // The first interrupt sets the rate (divisor 75 already), plays frame 1.
  std::vector<uint16_t> counts;
  for (int i = 0; i < 4; ++i) {
    platform::PortTrace trace;
    Interrupt();
    ASSERT_FALSE(trace.Writes().empty());
    EXPECT_EQ(trace.Writes().front().port, 0x42) << "the pulse starts first";
    counts.push_back(trace.Writes().front().value);
  }
  // The held count starts at 0; each frame's count goes out one later; with
  // the ring empty the last width repeats.
  EXPECT_EQ(counts, (std::vector<uint16_t>{0, 21, 41, 1}));
}

TEST_F(TimerOutputTest, SpeakerStartAndStopTouchOnlyTheirBits) {
  // Bits 2 and 3 are the writable ones beside the speaker's two.
  platform::Out8(0x61, 0x0C);
  platform::PortTrace trace;
  StartDevice("Speaker", 16000);
  const auto writes = trace.Writes();
  ASSERT_GE(writes.size(), 7u);
  EXPECT_EQ(writes[0].port, 0x61);
  EXPECT_EQ(writes[0].value & 0x0F, 0x0F);
  const std::vector<PortAccess> setup(writes.begin() + 1, writes.begin() + 7);
  EXPECT_EQ(setup, (std::vector<PortAccess>{{0, 0x43, 0xB6, true, 8},
                                            {0, 0x43, 0xB0, true, 8},
                                            {0, 0x43, 0x34, true, 8},
                                            {0, 0x42, 0, true, 8},
                                            {0, 0x42, 0, true, 8},
                                            {0, 0x43, 0x90, true, 8}}));
  trace.Clear();
  StopOutput();
  const auto stop = WritesTo(trace, 0x61);
  ASSERT_EQ(stop.size(), 1u);
  EXPECT_EQ(stop[0].value & 0x0F, 0x0C) << "bits 2..7 as they were";
  EXPECT_EQ(stop[0].value & 0xF0, trace.Accesses()[0].value & 0xF0) << "as read";
}

TEST_F(TimerOutputTest, AdlibLevelsAreTheTopFiveBitsOfTheSample) {
  StartDevice("AdLib", 16000);
  struct Case {
    int16_t m;
    uint8_t level;
  };
  // Output bytes 80h, 07h, FFh, 00h.
  const Case cases[] = {
      {0, 16}, {static_cast<int16_t>(0x0700 - 0x8000), 0}, {32767, 31}, {-32768, 0}};
  for (const Case& c : cases) {
    Queue({GroupFrame(c.m, 0)}, 15909);
    platform::PortTrace trace;
    Interrupt();
    std::vector<PortAccess> fm;
    for (const auto& a : trace.Accesses()) {
      if (a.port == 0x388 || a.port == 0x389) fm.push_back(a);
    }
    // 43h to 388h, six status reads, the level to 389h, no delay after.
    ASSERT_EQ(fm.size(), 8u) << c.m;
    EXPECT_EQ(fm[0], (PortAccess{0, 0x388, 0x43, true, 8}));
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(fm[static_cast<size_t>(i)].write);
    EXPECT_EQ(fm[7], (PortAccess{0, 0x389, c.level, true, 8})) << c.m;
  }
}

TEST_F(TimerOutputTest, AdlibStartSetsUpTheToneAndStopClearsEveryRegister) {
  platform::PortTrace trace;
  StartDevice("AdLib", 16000);
  std::vector<std::pair<uint8_t, uint8_t>> regs;
  int reads_after_data = 0, reads_after_address = 0;
  uint8_t address = 0;
  for (const auto& a : trace.Accesses()) {
    if (a.port == 0x388 && a.write) {
      address = static_cast<uint8_t>(a.value);
    } else if (a.port == 0x389 && a.write) {
      regs.emplace_back(address, static_cast<uint8_t>(a.value));
    } else if (a.port == 0x388) {
      ++reads_after_address;
    } else if (a.port == 0x389) {
      ++reads_after_data;
    }
  }
  ASSERT_EQ(regs.size(), 255u + 9u);
  EXPECT_EQ(reads_after_address, 6 * 264);
  EXPECT_EQ(reads_after_data, 35 * 264);
  for (int r = 1; r <= 255; ++r) {
    EXPECT_EQ(regs[static_cast<size_t>(r - 1)], (std::pair<uint8_t, uint8_t>(r, 0)));
  }
  const std::vector<std::pair<uint8_t, uint8_t>> tone(regs.begin() + 255, regs.end());
  EXPECT_EQ(tone, (std::vector<std::pair<uint8_t, uint8_t>>{{0x01, 0x20},
                                                            {0xC0, 0x01},
                                                            {0x23, 0x27},
                                                            {0x43, 0x00},
                                                            {0x63, 0xFF},
                                                            {0x83, 0x0F},
                                                            {0xE3, 0x02},
                                                            {0xA0, 0x0C},
                                                            {0xB0, 0x3F}}));
  trace.Clear();
  StopOutput();
  EXPECT_EQ(WritesTo(trace, 0x389).size(), 255u);
}

TEST_F(TimerOutputTest, SoundBlasterDirectBytesForQuotedFrames) {
  struct Case {
    const char* device;
    MixFrame frame;
    std::vector<uint16_t> dac;  // to 378h
    std::vector<uint16_t> dsp;  // to base + 0Ch
  };
  const Case cases[] = {
      {"SBlaster-Mono", GroupFrame(0, 0), {}, {0x10, 0x80}},
      {"DAC-SB", GroupFrame(8192, 0), {0xC0}, {0x10, 0x80}},
      {"DAC-SB", GroupFrame(16384, 0), {0xFF}, {0x10, 0x80}},  // 2A limited to 32767
      {"Mix-DAC-SB", GroupFrame(16384, 0), {0xE0}, {0x10, 0xA0}},
  };
  for (const Case& c : cases) {
    StartDevice(c.device, 16000);
    Queue({c.frame}, 15909);
    platform::PortTrace trace;
    Interrupt();
    EXPECT_EQ(Values(WritesTo(trace, 0x378)), c.dac) << c.device;
    EXPECT_EQ(Values(WritesTo(trace, 0x22C)), c.dsp) << c.device;
    // With the ring empty not even the command goes out.
    trace.Clear();
    Interrupt();
    EXPECT_TRUE(WritesTo(trace, 0x22C).empty()) << c.device;
    EXPECT_EQ(Output().OutputIdle, 1);
    StopOutput();
  }
}

TEST_F(TimerOutputTest, WithoutACardTheDirectWaitsRunOutAndTheBytesGoAnyway) {
  platform::MachineSettings settings = platform::Settings();
  settings.sb_base = 0;  // no card
  platform::ConfigureMachine(settings);
  Register();
  StartDevice("SBlaster-Mono", 16000);
  Queue({GroupFrame(0, 0)}, 15909);
  platform::PortTrace trace;
  Interrupt();
  // The last base tried is kept; 99 status reads before the command, 9
  // before the byte.
  const uint16_t port = static_cast<uint16_t>(Dsp().SbBase + 0x0C);
  int reads = 0;
  std::vector<uint16_t> writes;
  for (const auto& a : trace.Accesses()) {
    if (a.port != port) continue;
    if (a.write) {
      writes.push_back(a.value);
      EXPECT_EQ(reads, writes.size() == 1 ? 99 : 9);
      reads = 0;
    } else {
      ++reads;
    }
  }
  EXPECT_EQ(writes, (std::vector<uint16_t>{0x10, 0x80}));
}

}  // namespace
}  // namespace sound::testing
