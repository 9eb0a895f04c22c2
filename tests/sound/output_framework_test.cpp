// The device registry and NextBuffer: registration order, name lookup,
// switching while running, the two-ahead fetch, rate changes, block-driven
// frame counts and the fall to the tick rate on an empty ring.
#include <gtest/gtest.h>

#include <string>

#include "platform/address_space.h"
#include "sound/diagnostic_display.h"
#include "sound/output_device.h"
#include "sound/timer.h"
#include "tests/sound/output_fixture.h"

namespace sound::testing {
namespace {

// Drives device selection and NextBuffer by hand, mostly without interrupts: a test starts a
// device, queues buffers of known length and rate, then checks what the calls return and leave
// behind. The state lives in the program-wide Output(), Timer() and Display(), so tests reset
// counters by hand before the step they measure.
class FrameworkTest : public OutputTest {
 protected:
  void SetUp() override {
    // The base goes first because it starts the machine and registers the outputs.
    OutputTest::SetUp();
    Display() = {};
  }
  void TearDown() override {
    Display().DiagnosticDisplay = false;
    OutputTest::TearDown();
  }
  // The six cells NextBuffer writes its frame count into, and their colour.
  static std::string ShowNumberOffset40() {
    std::string text;
    for (int i = 0; i < 6; ++i) {
      // 40 is a byte offset. A text cell is two bytes, character then attribute, so the number
      // starts at the 21st cell and 0x70 is black on light grey.
      const uint8_t* cell = platform::RealPointer(0xB800, static_cast<uint16_t>(40 + 2 * i));
      EXPECT_EQ(cell[1], 0x70);
      text += static_cast<char>(cell[0]);
    }
    return text;
  }
};

std::vector<std::string> ListNames() {
  std::vector<std::string> names;
  for (OutputDevice* d = Output().DeviceList; d != nullptr; d = d->Next)
    names.push_back(d->Name.str());
  return names;
}

// List order does not decide the default: the Speaker is current although it stands last.
TEST_F(FrameworkTest, TheFourteenOutputsInListOrderWithTheSpeakerCurrent) {
  ASSERT_NE(Output().CurrentDevice, nullptr);
  EXPECT_EQ(Output().CurrentDevice->Name, "Speaker");
  EXPECT_EQ(ListNames(),
            (std::vector<std::string>{"AdLib", "DAC-SB", "Mix-DAC-SB", "Mix2-DAC-SB", "DAC-Mono",
                                      "DAC-Stereo", "Mix-DAC-Stereo", "Mix2-DAC-Stereo",
                                      "SBlaster-Mono", "DMA-SB-Mono", "DMA-SB-Stereo",
                                      "Mix-DMA-SB-Stereo", "Mix2-DMA-SB-Stereo", "Speaker"}));
  EXPECT_EQ(Output().DeviceCount, 14);
  for (OutputDevice* d = Output().DeviceList; d != nullptr; d = d->Next) {
    // Among the built-in outputs the name tells the kind: exactly the four with "DMA" in it are
    // block-driven.
    EXPECT_EQ(d->BlockDriven, d->Name.str().find("DMA") != std::string::npos ? 1 : 0)
        << d->Name.str();
    EXPECT_EQ(d->Describe().str(), "") << d->Name.str();
  }
}

TEST_F(FrameworkTest, FindDeviceMatchesAPrefixFoldingLetters) {
  struct Case {
    const char* name;
    const char* found;  // nullptr: none
  };
  // The text asked for must be a prefix of the device's name, never the reverse, so "AdLib2" finds
  // nothing. The first match in list order wins, so moving a device in the list can change what a
  // shortened name selects.
  const Case cases[] = {
      // clang-format off
      {"DAC-S", "DAC-SB"},  // earlier in the list than "DAC-Stereo"
      {"adlib", "AdLib"},
      {"AdLib2", nullptr},
      {"", "AdLib"},  // the head of the list
      {"DAC-M", "DAC-Mono"},
      {"mix2-dac-st", "Mix2-DAC-Stereo"},
      {"SPEAKER", "Speaker"},
      {"MIX-DMA-SB-Stereo", "Mix-DMA-SB-Stereo"},
      {"File", nullptr},
      // clang-format on
  };
  for (const Case& c : cases) {
    OutputDevice* d = FindDevice(c.name);
    if (c.found == nullptr) {
      EXPECT_EQ(d, nullptr) << c.name;
    } else {
      ASSERT_NE(d, nullptr) << c.name;
      EXPECT_EQ(d->Name, c.found) << c.name;
    }
  }
}

TEST_F(FrameworkTest, SelectingWhileRunningStopsRestoresAndStartsAgain) {
  StartDevice("Speaker", 16000);
  ASSERT_TRUE(Timer().TimerHooked);
  // Taken after the first start, which saved it. Were the switch to save the vector again while
  // hooked, it could store an output's own handler, and stopping would no longer restore the BIOS
  // one.
  const platform::InterruptHandler bios = Timer().OldTimerVector;
  // Opened only now, so that the first write recorded belongs to the switch and not to the
  // speaker's start.
  platform::PortTrace trace;
  SelectDevice(FindDevice("DAC-Mono"));
  EXPECT_TRUE(Output().Started);
  EXPECT_EQ(Output().CurrentDevice->Name, "DAC-Mono");
  EXPECT_EQ(platform::GetIntVec(0x08), Output().CurrentDevice->Handler);
  EXPECT_EQ(Timer().OldTimerVector, bios) << "the vector found first is kept";
  // The speaker's Stop, RestoreTimer, then DAC-Mono's Start at MixRate.
  const auto writes = trace.Writes();
  ASSERT_GE(writes.size(), 7u);
  // The low two bits of port 61h are the speaker's timer gate and data enable.
  EXPECT_EQ(writes[0].port, 0x61);
  EXPECT_EQ(writes[0].value & 0x03, 0);
  EXPECT_EQ(writes[1].port, 0x43);
  // 36h selects timer channel 0, low byte then high byte. The two zero bytes that follow mean a
  // divisor of 65536, the BIOS rate of about 18.2 Hz.
  EXPECT_EQ(writes[1].value, 0x36);
  EXPECT_EQ(writes[2].value, 0);
  EXPECT_EQ(writes[3].value, 0);
  EXPECT_EQ(writes[4].value, 0x36);
  EXPECT_EQ(writes[5].value, 75);  // 16000 Hz gives divisor 75
  SelectDevice(nullptr);
  EXPECT_EQ(Output().CurrentDevice->Name, "DAC-Mono");
}

TEST_F(FrameworkTest, NextBufferHoldsOneAheadAndGivesBack) {
  StartDevice("DAC-Mono", 16000);
  Queue(std::vector<MixFrame>(318), 15909);
  Queue(std::vector<MixFrame>(318), 15909);
  Queue(std::vector<MixFrame>(318), 15909);
  // One call takes two buffers from the queue, the current one and the one ahead. The second call
  // releases the first, moves on to the one ahead and leaves the third to be fetched.
  EXPECT_EQ(NextBuffer(), 318);
  MixBufferHeader* first = Output().CurrentHeader;
  ASSERT_NE(Output().NextHeader, nullptr);
  EXPECT_EQ(first->Full, 1);
  EXPECT_EQ(Output().NextHeader->Full, 1);
  EXPECT_EQ(NextBuffer(), 318);
  EXPECT_EQ(first->Full, 0) << "given back to the mixer";
  EXPECT_EQ(Output().LastReleasedCount, 318);
  EXPECT_EQ(ShowNumberOffset40(), "   318");
}

TEST_F(FrameworkTest, ANewRateReachesTheDeviceBeforeItsFirstFrame) {
  StartDevice("DAC-Mono", 16000);
  Queue({GroupFrame(0, 0)}, 22095);
  platform::PortTrace trace;
  Interrupt();
  const auto writes = trace.Writes();
  // SetRate (43h, 40h, 40h) comes before the frame's byte to 378h.
  ASSERT_GE(writes.size(), 4u);
  EXPECT_EQ(writes[0].port, 0x43);
  // 1193182 / 22095 is about 54; writes[2] is the divisor's high byte, so the frame's byte comes
  // fourth.
  EXPECT_EQ(writes[1].value, 54);
  EXPECT_EQ(writes[3].port, 0x378);
  EXPECT_EQ(Output().DeviceRate, 22095);
}

// A block-driven device: the framework's only use of BlockDriven.
class BlockDevice : public OutputDevice {
 public:
  BlockDevice() : OutputDevice("Block", true, 0) {}
  bool Detect() override { return true; }
  void Start(uint16_t) override {}
  void SetRate(uint16_t) override {}
  uint16_t ActualRate(uint16_t r) override { return r; }
  void Stop() override {}
};
// At namespace scope because the registry links the object itself through Next, so it must outlive
// the test body.
BlockDevice block;

TEST_F(FrameworkTest, BlockDrivenDevicesDropOneFrameButKeepFive) {
  RegisterDevice(&block);
  StartDevice("Block", 16000);
  // One frame comes off, with a floor of five: 320 gives 319 and 6 gives 5, but 1 gives 5 as well.
  for (const auto& [frames, expected] : {std::pair{320, 319}, {6, 5}, {1, 5}, {7, 6}}) {
    Queue(std::vector<MixFrame>(static_cast<size_t>(frames)), 16000);
    // Cleared by hand so that each pass fetches its own buffer with nothing held over from the
    // pass before.
    Output().CurrentHeader = nullptr;
    Output().NextHeader = nullptr;
    EXPECT_EQ(NextBuffer(), expected) << frames;
  }
  Output().UnderrunCount = 0;
  EXPECT_EQ(NextBuffer(), 0);
  EXPECT_EQ(NextBuffer(), 0);
  EXPECT_EQ(Output().UnderrunCount, 0) << "block-driven devices count no underruns";
}

TEST_F(FrameworkTest, AnEmptyRingFallsToTheTickRateAndCountsUnderruns) {
  StartDevice("DAC-Mono", 16000);
  // There is no callback; only the 150 Hz rate matters, as the one the device falls to.
  SetTickCallback(nullptr, 150);
  Queue(std::vector<MixFrame>(2), 15909);
  EXPECT_EQ(NextBuffer(), 2);
  Output().UnderrunCount = 0;
  EXPECT_EQ(NextBuffer(), 0);  // gives back the 2-frame buffer, finds nothing
  EXPECT_EQ(Output().UnderrunCount, 1);
  EXPECT_EQ(Timer().TimerDivisor, 7954) << "150 Hz";
  EXPECT_EQ(Output().DeviceRate, 150);
  // At the tick rate each interrupt is one tick.
  EXPECT_EQ(Timer().TickCountdown, 1);
  EXPECT_EQ(NextBuffer(), 0);
  EXPECT_EQ(Output().UnderrunCount, 2) << "one per empty fetch";
  // Right after a 1-frame buffer an empty fetch is no underrun.
  Queue(std::vector<MixFrame>(1), 15909);
  // The 2-frame buffer above did lead to an underrun, so the limit lies between one frame and two.
  EXPECT_EQ(NextBuffer(), 1);
  EXPECT_EQ(Timer().TimerDivisor, 75) << "the buffer's rate brought the device back";
  Output().UnderrunCount = 0;
  EXPECT_EQ(NextBuffer(), 0);
  EXPECT_EQ(Output().UnderrunCount, 0);
}

TEST_F(FrameworkTest, StartOutputClearsTheHandOverState) {
  StartDevice("DAC-Mono", 16000);
  Queue(std::vector<MixFrame>(10), 15909);
  NextBuffer();
  // Values that a fresh start would not leave, so the checks after StartOutput show that it resets
  // them.
  Output().UnderrunCount = 3;
  Output().OutputIdle = 0;
  StopOutput();
  EXPECT_FALSE(Output().Started);
  EXPECT_FALSE(Timer().TimerHooked);
  StartOutput();
  EXPECT_EQ(Output().CurrentHeader, nullptr);
  EXPECT_EQ(Output().NextHeader, nullptr);
  EXPECT_EQ(Output().FramesLeft, 0);
  EXPECT_EQ(Output().UnderrunCount, 0);
  EXPECT_EQ(Output().OutputIdle, 1);
  EXPECT_TRUE(Output().Started);
}

}  // namespace
}  // namespace sound::testing
