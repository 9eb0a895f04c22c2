// The DMA outputs through the emulated card: the controller programming,
// rates and time constants, the block commands of each DSP generation, the
// ring filler, the watchdog, and the stop on every card.
#include <algorithm>

#include "platform/core/dma_controller.h"
#include "platform/devices/sound_blaster.h"
#include "tests/sound/sb_fixture.h"

namespace sound::testing {
namespace {

using platform::MachineTicks;
using platform::PortAccess;

// Machine ticks run at the timer chip's input clock, about 1,193,182 a second, and a 150th of that
// is 7954.
constexpr MachineTicks TimerPeriod = 7954;  // 150 Hz

void Wait(MachineTicks ticks) { platform::WaitUntil(platform::Now() + ticks); }
void WaitMs(uint32_t ms) { Wait(platform::MillisecondsToTicks(ms)); }

// The first timer interrupt after HookTimer: channel 0 takes the new
// divisor at the end of the BIOS's period in progress.
void WaitForFirstBlock() {
  // A BIOS timer period lasts about 55 ms, so 60 ms covers the longest wait for the new divisor.
  // If no block starts, the loop just ends and the caller's own checks report it.
  const MachineTicks limit = platform::Now() + platform::MillisecondsToTicks(60);
  while (!platform::CurrentSoundBlaster().playing && platform::Now() < limit) Wait(50);
}

std::vector<std::pair<uint16_t, uint16_t>> PortsAndValues(const platform::PortTrace& trace) {
  std::vector<std::pair<uint16_t, uint16_t>> out;
  for (const PortAccess& a : trace.Writes()) out.emplace_back(a.port, a.value);
  return out;
}

TEST_F(SbOutputTest, ProgramDmaWritesInTheControllersOrder) {
  struct Case {
    uint8_t channel;
    uint8_t page;
    uint16_t address;
    uint16_t count;
    std::vector<std::pair<uint16_t, uint16_t>> writes;
  };
  // Channel 1: 05h masks it, the write to 0Ch resets the low/high byte order before the address
  // and count pairs, mode 58h gains the channel number, and 3499 (0DABh) goes out as ABh, 0Dh.
  // Unmasking comes last, so no transfer can run on half-written registers. Channel 5: 2000h
  // halves to 1000h, page bit 0 adds 8000h, giving 9000h, and page 3 becomes 2. Channels 2 and 4
  // must cause no writes at all.
  const Case cases[] = {
      {1,
       0x03,
       0x1234,
       3499,
       {{0x0A, 0x05},
        {0x0C, 0},
        {0x0B, 0x59},
        {0x02, 0x34},
        {0x02, 0x12},
        {0x83, 0x03},
        {0x03, 0xAB},
        {0x03, 0x0D},
        {0x0A, 0x01}}},
      // A 16-bit channel gets a word address: page bit 0 on top, the page
      // register without it; the count unchanged.
      {5,
       0x03,
       0x2000,
       0x00FF,
       {{0xD4, 0x05},
        {0xD8, 0},
        {0xD6, 0x59},
        {0xC4, 0x00},
        {0xC4, 0x90},
        {0x8B, 0x02},
        {0xC6, 0xFF},
        {0xC6, 0x00},
        {0xD4, 0x01}}},
      {2, 0x03, 0x1234, 99, {}},
      {4, 0x03, 0x1234, 99, {}},
  };
  for (const Case& c : cases) {
    platform::PortTrace trace;
    ProgramDma(c.channel, 0x58, c.page, c.address, c.count);
    EXPECT_EQ(PortsAndValues(trace), c.writes) << int(c.channel);
  }
  // The two rejected channels ran after channel 5, so its state is still that of the second case:
  // word address 9000h doubled is 12000h, plus page 2 gives 32000h.
  const platform::DmaChannelState ch5 = platform::DmaChannel(5);
  EXPECT_EQ(platform::DmaNextAddress(5), 0x32000u) << "the controller sees the byte address";
  EXPECT_FALSE(ch5.masked);
}

TEST_F(SbOutputTest, RatesAndTimeConstants) {
  struct Case {
    const char* device;
    bool high_speed, sb16;
    uint16_t request, rate;
    uint8_t tc;
  };
  // The constant is 256 minus the byte period in microseconds, rounded to the nearest. For 22000
  // Hz the period is 45.45, so 45, which gives 211 and a true rate of 1000000 / 45 = 22222. For
  // 11000 Hz 90.9 becomes 91, hence 165 and 10989. On a Pro card in stereo 22000 frames are 44000
  // bytes: period 23, constant 233, and half of 43478 is 21739 frames.
  const Case cases[] = {
      {"DMA-SB-Mono", true, false, 22000, 22222, 211},
      {"DMA-SB-Mono", true, false, 11000, 10989, 165},
      {"DMA-SB-Mono", false, false, 22000, 21739, 210},   // DSP 1.xx: capped at 21800
      {"DMA-SB-Mono", true, false, 3000, 4000, 6},        // the lowest rate
      {"DMA-SB-Mono", true, false, 44100, 43478, 233},    // high speed: no cap
      {"DMA-SB-Stereo", true, false, 22000, 21739, 233},  // Pro: bytes at twice the rate
      {"DMA-SB-Stereo", true, false, 44100, 21739, 233},
      {"DMA-SB-Stereo", true, true, 22000, 22222, 211},  // 4.xx: the constant is the frame rate
      {"DMA-SB-Stereo", true, true, 44100, 43478, 233},
  };
  for (const Case& c : cases) {
    OutputDevice* d = FindDevice(c.device);
    ASSERT_NE(d, nullptr);
    SelectDevice(d);
    // The flags are written by hand, so each row fixes its own DSP generation without detecting a
    // card.
    Dsp().HighSpeed = c.high_speed;
    Dsp().Sb16Found = c.sb16;
    Dsp().StereoOutput = std::string_view(c.device) != "DMA-SB-Mono";
    EXPECT_EQ(d->ActualRate(c.request), c.rate) << c.device << " " << c.request;
    d->SetRate(c.request);
    EXPECT_EQ(DmaOutput().PendingTimeConstant, c.tc) << c.device << " " << c.request;
  }
}

// The bytes show who carries the block length. DSP 1.05 sends it with each block (14h, low, high),
// so its second list repeats it. The others in mono, and the Pro in stereo, set it once with 48h
// and restart with a bare 91h. 4.05 in stereo puts it in the C6h command and goes on with 45h. The
// byte after 40h is the time constant: D2h is 210, D3h 211, E9h 233.
struct BlockCase {
  const char* name;
  const char* device;
  uint16_t version;
  std::vector<uint16_t> first;   // DSP bytes of the first timer tick
  std::vector<uint16_t> second;  // and of the card's interrupt after that block
};

class SbBlockTest : public SbOutputTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(SbBlockTest, BlockCommandsByDspVersion) {
  const BlockCase& c = GetParam();
  UseCard({c.version});
  OutputDevice* d = FindDevice(c.device);
  ASSERT_NE(d, nullptr);
  SelectDevice(d);
  // The buffers the mixer makes at the rate the device gives for 22000 Hz.
  Dsp().StereoOutput = std::string_view(c.device) != "DMA-SB-Mono";
  // Detection has to come before ActualRate, because the rate depends on the flags it sets: DSP
  // 1.05 gives 21739 Hz where 2.01 gives 22222.
  InitSb();
  DetectSbPro();
  DetectSb16();
  const uint16_t rate = d->ActualRate(22000);
  // Each buffer holds a fiftieth of a second, 444 frames at 22222 Hz or 434 at 21739. Queue them
  // before the start, so that the timer finds data.
  for (int i = 0; i < 8; ++i) Queue(Frames(rate / 50), rate);
  StartDevice(c.device, 22000);
  // Opened after StartDevice, the trace leaves out what detection and the start itself sent; the
  // first bytes in it come from the timer interrupt.
  platform::PortTrace trace;
  WaitForFirstBlock();
  EXPECT_EQ(DspBytes(trace), c.first);
  trace.Clear();
  // The count is taken while the first block plays, so the loop ends at that block's own
  // interrupt.
  const uint32_t blocks = platform::CurrentSoundBlaster().blocks_ended;
  while (platform::CurrentSoundBlaster().blocks_ended == blocks) Wait(100);
  EXPECT_EQ(DspBytes(trace), c.second);
  EXPECT_TRUE(platform::CurrentSoundBlaster().playing) << "the next block runs";
}

// 444-frame buffers at 22222 Hz give 443 frames each: a block of two is
// 886 bytes, length 885 (375h). At 21739 Hz (DSP 1.xx) 434 frames, 433
// each: 866 bytes (361h); stereo on a Pro card 1732 bytes (6C3h). On 4.xx
// stereo 1771 (6EBh).
INSTANTIATE_TEST_SUITE_P(
    Versions, SbBlockTest,
    ::testing::Values(
        BlockCase{
            "Mono105", "DMA-SB-Mono", 0x0105, {0x40, 0xD2, 0x14, 0x61, 0x03}, {0x14, 0x61, 0x03}},
        BlockCase{"Mono201", "DMA-SB-Mono", 0x0201, {0x40, 0xD3, 0x48, 0x75, 0x03, 0x91}, {0x91}},
        BlockCase{"Mono405",
                  "DMA-SB-Mono",
                  0x0405,
                  {0xDA, 0x40, 0xD3, 0x45, 0x48, 0x75, 0x03, 0x91},
                  {0x91}},
        BlockCase{
            "Stereo302", "DMA-SB-Stereo", 0x0302, {0x40, 0xE9, 0x48, 0xC3, 0x06, 0x91}, {0x91}},
        BlockCase{"Stereo405",
                  "DMA-SB-Stereo",
                  0x0405,
                  {0xDA, 0x40, 0xD3, 0x45, 0xC6, 0x20, 0xEB, 0x06},
                  {0x45}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SbOutputTest, ProCardStereoSwitchIsSetAtStart) {
  UseCard({0x0302});
  StartDevice("DMA-SB-Stereo", 22000);
  EXPECT_EQ(ReadMixer(0x0E) & 0x02, 0x02);
  StopOutput();
  // The mixer bit outlives the stereo device, so a mono start has to clear it and not just leave
  // it alone.
  StartDevice("DMA-SB-Mono", 22000);
  EXPECT_EQ(ReadMixer(0x0E) & 0x02, 0x00) << "the mono device: " << int(Dsp().StereoOutput);
}

TEST_F(SbOutputTest, RingWriteWrapsToItsStart) {
  UseCard({0x0302});
  StartDevice("DMA-SB-Mono", 22000);
  // The card's play position and the write pointer both at byte 3490: the
  // ring counts as free and all 20 frames go in, the last 10 at its start.
  platform::Out8(0x0C, 0);
  // The controller counts down to 0 inclusive: a count of 9 means ten bytes left, and 3500 - 10
  // puts the play position at 3490. The write to 0Ch makes the 9 land in the low byte.
  platform::Out8(0x03, 9);
  platform::Out8(0x03, 0);
  Ring().DmaWritePointer.offset = static_cast<uint16_t>(Ring().DmaRing.offset + 3490);
  Queue(Frames(21, 4096, 0), 22222);
  {
    // FillRing is called directly here, so interrupts stay off to keep a timer or card interrupt
    // from moving the write pointer halfway through.
    platform::InterruptsDisabled guard;
    FillRing();
  }
  const uint8_t* ring = platform::RealPointer(Ring().DmaRing);
  // 90h is the unsigned midpoint 80h plus 4096 / 256. The 21 queued frames yield 20, ten up to the
  // end of the ring and ten from its start, so byte 10 is still silence.
  EXPECT_EQ(ring[3490], 0x90);
  EXPECT_EQ(ring[3499], 0x90);
  EXPECT_EQ(ring[0], 0x90);
  EXPECT_EQ(ring[9], 0x90);
  EXPECT_EQ(ring[10], 0x80);
  EXPECT_EQ(Ring().DmaWritePointer.offset, Ring().DmaRing.offset + 10);
  EXPECT_EQ(DmaOutput().BlockFrames, 20);
}

TEST_F(SbOutputTest, StereoRingHoldsGroupBThenGroupA) {
  UseCard({0x0302});
  StartDevice("DMA-SB-Stereo", 22000);  // plain: a = sat(2A), b = sat(2B)
  Queue(Frames(11, 4096, -4096), 21739);
  {
    platform::InterruptsDisabled guard;
    FillRing();
  }
  // Doubling gives 8192 and -8192, whose high bytes are 20h above and below 80h. Swapped channels
  // would exchange these two values.
  const uint8_t* ring = platform::RealPointer(Ring().DmaRing);
  EXPECT_EQ(ring[0], 0x60) << "b = -8192";
  EXPECT_EQ(ring[1], 0xA0) << "a = 8192";
}

TEST_F(SbOutputTest, WatchdogStartsTheNextBlockAfterTwentyTicks) {
  // The card raises IRQ 5; the program listens on 7 and never hears it.
  UseCard({0x0201, 0x220, 5});
  // Thirty buffers of 20 ms outlast the 400 ms wait, so an empty queue cannot add to the underrun
  // count checked at the end.
  for (int i = 0; i < 30; ++i) Queue(Frames(444), 22222);
  StartDevice("DMA-SB-Mono", 22000);
  platform::PortTrace trace;
  WaitMs(400);
  std::vector<MachineTicks> starts, acks;
  for (const PortAccess& a : trace.Accesses()) {
    // On this DSP 91h starts a block. A block lasts about 40 ms, far less than the 20 timer ticks
    // (133 ms) between starts, so the card has long been idle when the watchdog steps in.
    if (a.write && a.port == 0x22C && a.value == 0x91) starts.push_back(a.time);
    if (!a.write && a.port == 0x22E) acks.push_back(a.time);
  }
  ASSERT_GE(starts.size(), 3u);
  EXPECT_EQ(starts[1] - starts[0], 20 * TimerPeriod);
  EXPECT_EQ(starts[2] - starts[1], 20 * TimerPeriod);
  EXPECT_TRUE(std::find(acks.begin(), acks.end(), starts[1]) != acks.end())
      << "the timer acknowledges the DSP in the card's place";
  EXPECT_EQ(Output().UnderrunCount, 1) << "only the first start finds nothing written yet";
}

TEST_F(SbOutputTest, SlaveLineGetsEndOfInterruptOnBothControllers) {
  UseCard({0x0201, 0x220, 10});
  DmaOutput().SbIrq = 10;
  for (int i = 0; i < 4; ++i) Queue(Frames(444), 22222);
  StartDevice("DMA-SB-Mono", 22000);
  EXPECT_EQ(platform::GetIntVec(0x72), SbIrqHandler);
  EXPECT_EQ(platform::In8(0xA1) & 0x04, 0);
  EXPECT_EQ(platform::In8(0x21) & 0x04, 0);
  WaitForFirstBlock();
  platform::PortTrace trace;
  // A block of 886 bytes at 22222 Hz ends after 40 ms, so 45 ms is enough to catch its interrupt.
  WaitMs(45);
  const auto writes = PortsAndValues(trace);
  const auto slave =
      std::find(writes.begin(), writes.end(), std::pair<uint16_t, uint16_t>{0xA0, 0x20});
  ASSERT_NE(slave, writes.end());
  ASSERT_NE(slave + 1, writes.end());
  EXPECT_EQ(*(slave + 1), (std::pair<uint16_t, uint16_t>{0x20, 0x20})) << "then the master";
}

struct StopCase {
  const char* name;
  const char* device;
  Card card;
  uint16_t program_irq;
};

class SbStopTest : public SbOutputTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SbStopTest, StopEndsTheCardAndPutsEverythingBack) {
  const StopCase& c = GetParam();
  UseCard(c.card);
  DmaOutput().SbIrq = c.program_irq;
  const uint8_t vector = static_cast<uint8_t>(DmaOutput().SbIrq + 8);
  const platform::InterruptHandler before = platform::GetIntVec(vector);
  const uint8_t mask_before = platform::In8(0x21);
  for (int i = 0; i < 12; ++i) Queue(Frames(444), 22222);
  StartDevice(c.device, 22000);
  WaitMs(100);
  const MachineTicks stop = platform::Now();
  StopOutput();
  EXPECT_LE(platform::Now() - stop, platform::MillisecondsToTicks(201)) << "a bounded wait";
  EXPECT_EQ(platform::GetIntVec(vector), before);
  EXPECT_EQ(platform::In8(0x21), mask_before);
  EXPECT_TRUE(platform::DmaChannel(1).masked);
  // The 50 ms let a block still in progress run out. The next 200 ms would hold about five more,
  // so a card that was still being restarted would raise the count.
  WaitMs(50);
  const uint32_t ended = platform::CurrentSoundBlaster().blocks_ended;
  WaitMs(200);
  EXPECT_EQ(platform::CurrentSoundBlaster().blocks_ended, ended) << "no more block interrupts";
}

INSTANTIATE_TEST_SUITE_P(Cards, SbStopTest,
                         ::testing::Values(StopCase{"Mono105", "DMA-SB-Mono", {0x0105}, 7},
                                           StopCase{"Stereo302", "Mix-DMA-SB-Stereo", {0x0302}, 7},
                                           StopCase{"Mono405", "DMA-SB-Mono", {0x0405}, 7},
                                           StopCase{"Stereo405", "Mix2-DMA-SB-Stereo", {0x0405}, 7},
                                           StopCase{
                                               "WrongIrq", "DMA-SB-Stereo", {0x0405, 0x220, 5}, 7},
                                           StopCase{"NoCard", "DMA-SB-Mono", {0x0302, 0}, 7},
                                           // Versions no card had: played as their generation.
                                           StopCase{"Dsp000", "DMA-SB-Mono", {0x0000}, 7},
                                           StopCase{"Dsp1000", "DMA-SB-Stereo", {0x0A00}, 7}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SbOutputTest, Version4StereoStopSendsDaAndHearsTheLastInterrupt) {
  UseCard({0x0405});
  for (int i = 0; i < 12; ++i) Queue(Frames(444), 22222);
  StartDevice("DMA-SB-Stereo", 22000);
  WaitMs(100);
  // The 12 buffers last 240 ms, so at 100 ms the card is still playing. DAh lets the current block
  // finish and then ends auto-repeat, so one more interrupt comes, and StopAck shows that it was
  // heard. The stop thus takes at most one block of about 40 ms and not the full timeout.
  platform::PortTrace trace;
  const MachineTicks stop = platform::Now();
  StopOutput();
  EXPECT_EQ(DspBytes(trace), std::vector<uint16_t>{0xDA});
  EXPECT_EQ(DmaOutput().StopAck, 1);
  EXPECT_LT(platform::Now() - stop, platform::MillisecondsToTicks(100)) << "one block at most";
}

}  // namespace
}  // namespace sound::testing
