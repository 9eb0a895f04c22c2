// Banked windows: the mode's window function and 4F05h select the bank that
// RealPointer(window segment, offset) reaches in video memory.
#include <array>
#include <cstring>

#include "platform/address_space.h"
#include "platform/devices/video_card.h"
#include "tests/platform/video_machine.h"

namespace {

using video_test::VideoMachine;

class VideoWindows : public VideoMachine {
 protected:
  // Sets mode 101h and returns its mode information.
  std::array<uint8_t, 256> SetMode101() {
    std::array<uint8_t, 256> info{};
    EXPECT_EQ(Int10(0x4F01, 0, 0x101, 0, info.data()).ax, 0x004F);
    EXPECT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
    return info;
  }

  static platform::FarPointer WindowFunction(const std::array<uint8_t, 256>& info) {
    return {Word(info.data(), 14), Word(info.data(), 12)};
  }

  static void SelectBank(platform::FarPointer routine, uint8_t window, uint16_t bank) {
    platform::Registers regs;
    regs.bx = window;  // BH = 0: set
    regs.dx = bank;
    platform::CallFar(routine, regs);
    EXPECT_EQ(regs.ax, 0x004F);
  }

  static const uint8_t* Memory() { return platform::ActiveVideoCard()->Memory().Data(); }

  void StartWith(uint8_t a, uint8_t b, uint16_t granularity_kb, uint16_t size_kb) {
    platform::MachineSettings settings = video_test::HeadlessSettings();
    settings.window_a_attributes = a;
    settings.window_b_attributes = b;
    settings.window_granularity_kb = granularity_kb;
    settings.window_size_kb = size_kb;
    Start(settings);
  }
};

TEST_F(VideoWindows, WindowFunctionSwitchesTheBankSeenAtA000) {
  const auto info = SetMode101();
  const platform::FarPointer routine = WindowFunction(info);
  SelectBank(routine, 0, 3);
  *platform::RealPointer(0xA000, 0x1234) = 0x77;
  EXPECT_EQ(Memory()[3 * 0x10000 + 0x1234], 0x77);
  // The same offset in bank 0 is another byte.
  SelectBank(routine, 0, 0);
  EXPECT_EQ(*platform::RealPointer(0xA000, 0x1234), 0x00);
  // 4F05h reads the bank back and sets it like the far routine.
  EXPECT_EQ(Int10(0x4F05, 0x0100).dx, 0);
  EXPECT_EQ(Int10(0x4F05, 0x0000, 0, 3).ax, 0x004F);
  EXPECT_EQ(*platform::RealPointer(0xA000, 0x1234), 0x77);
  EXPECT_EQ(Int10(0x4F05, 0x0100).dx, 3);
}

TEST_F(VideoWindows, OneWindowIsContiguousFor64K) {
  const auto info = SetMode101();
  SelectBank(WindowFunction(info), 0, 1);
  uint8_t* window = platform::RealPointer(0xA000, 0);
  EXPECT_EQ(platform::RealPointer(0xA000, 0xFFFF), window + 0xFFFF);
  EXPECT_EQ(platform::RealPointer(0xAFFF, 0x000F), window + 0xFFFF);
  std::memset(window, 0x42, 0x10000);  // as ClearVideoMemory fills a window
  EXPECT_EQ(Memory()[0x0FFFF], 0x00);
  EXPECT_EQ(Memory()[0x10000], 0x42);
  EXPECT_EQ(Memory()[0x1FFFF], 0x42);
  EXPECT_EQ(Memory()[0x20000], 0x00);
}

TEST_F(VideoWindows, SmallGranularityMovesTheWindowInSmallSteps) {
  StartWith(0x07, 0x00, 4, 64);
  const auto info = SetMode101();
  EXPECT_EQ(Word(info.data(), 4), 4);
  SelectBank(WindowFunction(info), 0, 3);
  *platform::RealPointer(0xA000, 0x0010) = 0x99;
  EXPECT_EQ(Memory()[3 * 4096 + 0x10], 0x99);
}

TEST_F(VideoWindows, TheLastBankCanBeWalkedToTheWindowEnd) {
  // 4 KB granules: the last bank starts 4 KB before the end of video memory
  // and its 64 KB window reaches past it. Nothing outside the card is hit.
  StartWith(0x07, 0x00, 4, 64);
  const auto info = SetMode101();
  const uint16_t last_bank = 1024 / 4 - 1;
  SelectBank(WindowFunction(info), 0, last_bank);
  std::memset(platform::RealPointer(0xA000, 0), 0x11, 0x10000);
  EXPECT_EQ(Memory()[1024 * 1024 - 1], 0x11);
  // A bank wholly past the end writes nowhere visible.
  SelectBank(WindowFunction(info), 0, 0x4000);
  std::memset(platform::RealPointer(0xA000, 0), 0x22, 0x10000);
  EXPECT_EQ(Memory()[0], 0x00);
  EXPECT_EQ(Memory()[1024 * 1024 - 1], 0x11);
}

TEST_F(VideoWindows, TwoWindowsReadAndWriteDifferentBanks) {
  // Window A read-only, window B write-only.
  StartWith(0x03, 0x05, 64, 64);
  const auto info = SetMode101();
  EXPECT_EQ(info[2], 0x03);
  EXPECT_EQ(info[3], 0x05);
  EXPECT_EQ(Word(info.data(), 8), 0xA000);
  EXPECT_EQ(Word(info.data(), 10), 0xB000);
  // Two windows share 32 KB each of A000h..B7FFh, clear of B800h.
  EXPECT_EQ(Word(info.data(), 4), 32);
  EXPECT_EQ(Word(info.data(), 6), 32);
  const platform::FarPointer routine = WindowFunction(info);
  SelectBank(routine, 1, 5);  // write through B at bank 5
  SelectBank(routine, 0, 2);  // read through A at bank 2
  *platform::RealPointer(0xB000, 0x7FFF) = 0xAB;
  EXPECT_EQ(Memory()[5 * 0x8000 + 0x7FFF], 0xAB);
  EXPECT_EQ(*platform::RealPointer(0xA000, 0x7FFF), 0x00);
  SelectBank(routine, 0, 5);
  EXPECT_EQ(*platform::RealPointer(0xA000, 0x7FFF), 0xAB);
  // The text screen at B800h stays ordinary memory.
  *platform::RealPointer(0xB800, 0) = 'T';
  EXPECT_EQ(Memory()[size_t{5} * 0x8000], 0x00);
  EXPECT_EQ(*platform::RealPointer(0xB800, 0), 'T');
}

TEST(WindowLayout, SegmentsAndSizesFollowThePresentWindows) {
  struct Case {
    uint8_t a, b;
    uint16_t granularity_kb, size_kb;
    uint16_t segment_a, segment_b;
    uint32_t granularity, size;
  };
  const Case cases[] = {
      {0x07, 0x00, 64, 64, 0xA000, 0x0000, 64 * 1024, 64 * 1024},
      {0x00, 0x07, 64, 64, 0x0000, 0xA000, 64 * 1024, 64 * 1024},  // B alone sits at A000h
      {0x03, 0x05, 64, 64, 0xA000, 0xB000, 32 * 1024, 32 * 1024},  // cut to 32 KB
      {0x07, 0x07, 16, 32, 0xA000, 0xB000, 16 * 1024, 32 * 1024},
      {0x07, 0x00, 4, 64, 0xA000, 0x0000, 4 * 1024, 64 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.a) << "/" << int(c.b));
    const platform::WindowLayout layout =
        platform::WindowLayoutFromSettings(c.a, c.b, c.granularity_kb, c.size_kb);
    EXPECT_EQ(layout.segments[0], c.segment_a);
    EXPECT_EQ(layout.segments[1], c.segment_b);
    EXPECT_EQ(layout.granularity_bytes, c.granularity);
    EXPECT_EQ(layout.size_bytes, c.size);
  }
}

TEST_F(VideoWindows, ASingleWindowBIsReachedAtA000) {
  StartWith(0x00, 0x07, 64, 64);
  const auto info = SetMode101();
  EXPECT_EQ(Word(info.data(), 10), 0xA000);
  SelectBank(WindowFunction(info), 1, 2);
  *platform::RealPointer(0xA000, 0x0020) = 0x44;
  EXPECT_EQ(Memory()[2 * 0x10000 + 0x20], 0x44);
}

TEST_F(VideoWindows, AbsentWindowCannotBeSwitched) {
  const auto info = SetMode101();
  platform::Registers regs;
  regs.bx = 0x0001;  // window B: not present in the default layout
  regs.dx = 1;
  platform::CallFar(WindowFunction(info), regs);
  EXPECT_EQ(regs.ax, 0x014F);
}

TEST_F(VideoWindows, TextModeShowsNothingAtA000) {
  *platform::RealPointer(0xA000, 0) = 0x33;
  EXPECT_EQ(Memory()[0], 0x00);
}

}  // namespace
