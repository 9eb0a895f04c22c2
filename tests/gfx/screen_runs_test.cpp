#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/screen.h"
#include "gfx/span_list.h"
#include "mem/heap.h"
#include "tests/gfx/image_canvas.h"
#include "tests/gfx/screen_machine.h"

namespace {

using gfx_test::BankSwitch;
using gfx_test::BankSwitchRecorder;
using gfx_test::StartMachine;
using gfx_test::VideoLayout;
using gfx_test::VideoMemoryBytes;

// 640 x 480: address 65535 is pixel (255, 102), 65536 is (256, 102).
constexpr uint16_t kEdgeX = 255;
constexpr uint16_t kEdgeY = 102;

TEST(ScreenPixels, OneBankSwitchAcrossA64KBoundary) {
  StartMachine({});
  gfx::Screen screen(2);
  screen.PutPixel(kEdgeX, kEdgeY, 1);  // maps bank 0 (Init leaves the last one cleared)
  BankSwitchRecorder recorder(screen);
  screen.PutPixel(kEdgeX + 1, kEdgeY, 2);
  screen.PutPixel(kEdgeX + 2, kEdgeY, 3);
  EXPECT_EQ(recorder.calls, (std::vector<BankSwitch>{{0, 1, false}}));
  EXPECT_EQ(VideoMemoryBytes()[65535], 1);
  EXPECT_EQ(VideoMemoryBytes()[65536], 2);
  EXPECT_EQ(screen.GetPixel(kEdgeX + 2, kEdgeY), 3);  // one window: bank 1 already there
  EXPECT_EQ(recorder.calls.size(), 1u);
  EXPECT_TRUE(platform::InterruptsEnabled());  // the previous flag is back
}

// Only the low byte of the bank is compared with the recorded one.
TEST(ScreenPixels, BankRecordComparesTheLowByte) {
  StartMachine({.granularity_kb = 4});
  gfx::Screen screen(2);
  BankSwitchRecorder recorder(screen);
  screen.Bank[0] = 0x100;  // as if bank 256 were mapped
  screen.PutPixel(0, 0, 7);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST(ScreenPixels, SmallGranularityAddressesBanksOf4KB) {
  StartMachine({.granularity_kb = 4});
  gfx::Screen screen(2);
  EXPECT_EQ(screen.BankShift, 12);
  EXPECT_EQ(screen.OffsetMask, 0x0FFF);
  BankSwitchRecorder recorder(screen);
  screen.PutPixel(240, 109, 9);  // 109 * 640 + 240 = 70000: bank 17, offset 368
  EXPECT_EQ(recorder.calls, (std::vector<BankSwitch>{{0, 17, false}}));
  EXPECT_EQ(VideoMemoryBytes()[70000], 9);
  screen.HLine(0, 300, 640, 4);  // within one 64 KB window from its bank
  EXPECT_EQ(std::count(VideoMemoryBytes() + 300 * 640, VideoMemoryBytes() + 301 * 640, 4), 640);
}

TEST(ScreenPixels, InvertPixelFlipsTheLowSixBits) {
  StartMachine({});
  gfx::Screen screen(2);
  screen.PutPixel(5, 5, 0x41);
  screen.InvertPixel(5, 5);
  EXPECT_EQ(screen.GetPixel(5, 5), 0x41 ^ 0x3F);
  screen.InvertRectangle(0, 0, 3, 3);
  EXPECT_EQ(screen.GetPixel(0, 0), 0x3F);
  EXPECT_EQ(screen.GetPixel(1, 1), 0);
  EXPECT_EQ(screen.GetPixel(1, 3), 0x3F);
}

// A run that ends on the window's last byte stays in its bank; one byte more
// puts exactly that byte at offset 0 of the next bank.
TEST(ScreenRuns, HLineEndingAtTheWindowEnd) {
  StartMachine({});
  gfx::Screen screen(2);
  screen.PutPixel(0, 0, 0);  // maps bank 0
  BankSwitchRecorder recorder(screen);
  uint8_t* memory = VideoMemoryBytes();
  screen.HLine(kEdgeX - 9, kEdgeY, 10, 0x77);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(std::count(memory + 65526, memory + 65536, 0x77), 10);
  EXPECT_EQ(memory[65536], 0);
  screen.HLine(kEdgeX - 9, kEdgeY, 11, 0x66);
  EXPECT_EQ(recorder.calls, (std::vector<BankSwitch>{{0, 1, false}}));
  EXPECT_EQ(std::count(memory + 65526, memory + 65537, 0x66), 11);
  EXPECT_EQ(memory[65537], 0);
  EXPECT_EQ(memory[65525], 0);
}

TEST(ScreenRuns, RowsSplitAtTheWindowEnd) {
  StartMachine({});
  gfx::Screen screen(2);
  uint8_t row[40];
  for (int i = 0; i < 40; ++i) row[i] = static_cast<uint8_t>(i + 1);
  screen.PutRow(row, kEdgeX - 19, kEdgeY, 40);  // 20 bytes each side
  EXPECT_EQ(0, std::memcmp(VideoMemoryBytes() + 65516, row, 40));
  uint8_t back[40] = {};
  screen.GetRow(back, kEdgeX - 19, kEdgeY, 40);
  EXPECT_EQ(0, std::memcmp(back, row, 40));

  uint8_t masked[40];
  std::memset(masked, 0, sizeof masked);
  masked[19] = 0xA1;
  masked[20] = 0xA2;
  screen.PutRowMasked(masked, kEdgeX - 19, kEdgeY, 40, 0);
  EXPECT_EQ(VideoMemoryBytes()[65535], 0xA1);
  EXPECT_EQ(VideoMemoryBytes()[65536], 0xA2);
  EXPECT_EQ(VideoMemoryBytes()[65537], 22);
  std::memset(back, 0xEE, sizeof back);
  screen.GetRowMasked(back, kEdgeX - 19, kEdgeY, 40, 0xA2);
  EXPECT_EQ(back[19], 0xA1);
  EXPECT_EQ(back[20], 0xEE);
  EXPECT_EQ(back[39], 40);
}

struct VLineCase {
  uint16_t granularity_kb;
  uint16_t x, y, len;
};

// Every pixel lands one line apart in video memory, each bank is selected
// once (Init leaves the last bank it cleared mapped), and nothing else is
// written.
TEST(ScreenRuns, VLineAcrossBanks) {
  const VLineCase cases[] = {
      {64, 100, 90, 30},  // crosses 64 KB once
      {64, 256, 102, 1},  // the first pixel of bank 1
      {64, 255, 0, 480},  // the whole column, 5 banks
      {4, 639, 0, 480},   // 4 KB banks: 75 of them
      {64, 256, 0, 102},  // ends just above the boundary, the line below is in bank 1
  };
  for (const VLineCase& c : cases) {
    StartMachine({.granularity_kb = c.granularity_kb});
    gfx::Screen screen(2);
    BankSwitchRecorder recorder(screen);
    SCOPED_TRACE(testing::Message()
                 << c.granularity_kb << "K " << c.x << "," << c.y << " +" << c.len);
    screen.VLine(c.x, c.y, c.len, 0xC3);
    const uint8_t* memory = VideoMemoryBytes();
    EXPECT_EQ(std::count(memory, memory + 640 * 480, 0xC3), c.len);
    for (uint32_t i = 0; i < c.len; ++i) {
      ASSERT_EQ(memory[(c.y + i) * 640u + c.x], 0xC3) << i;
    }
    const uint32_t shift = c.granularity_kb == 4 ? 12 : 16;
    const uint32_t first = (c.y * 640u + c.x) >> shift;
    const uint32_t last = ((c.y + c.len - 1) * 640u + c.x) >> shift;
    EXPECT_EQ(recorder.calls.size(), last - first + 1);
  }
}

TEST(ScreenRuns, ZeroLengthsDrawNothing) {
  StartMachine({});
  gfx::Screen screen(2);
  screen.PutPixel(0, 0, 0);
  BankSwitchRecorder recorder(screen);
  const uint8_t row[1] = {9};
  screen.HLine(kEdgeX, kEdgeY, 0, 9);
  screen.VLine(kEdgeX, kEdgeY, 0, 9);
  screen.PutRow(row, kEdgeX, kEdgeY, 0);
  screen.PutRowMasked(row, kEdgeX, kEdgeY, 0, 0);
  gfx_test::Canvas source(4, 4, 9);
  screen.CopyFrom(kEdgeX, kEdgeY, source, 0, 0, 0, 4);
  const uint8_t* memory = VideoMemoryBytes();
  EXPECT_EQ(std::count(memory, memory + 1024 * 1024, 9), 0);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST(ScreenRuns, ClearIsTheWholePageOnly) {
  StartMachine({});
  gfx::Screen screen(2);
  screen.Clear(0x19);
  const uint8_t* memory = VideoMemoryBytes();
  EXPECT_EQ(std::count(memory, memory + 640 * 480, 0x19), 640 * 480);
  EXPECT_EQ(memory[640 * 480], 0);
}

TEST(ScreenPages, ActiveAndVisualPages) {
  StartMachine({});
  gfx::Screen screen(2);
  ASSERT_EQ(screen.PageCount, 3);
  screen.SetActivePage(1);
  EXPECT_EQ(screen.PageLine, 480);
  screen.PutPixel(3, 0, 0x42);
  EXPECT_EQ(VideoMemoryBytes()[480 * 640 + 3], 0x42);
  screen.SetActivePage(3);  // ignored
  EXPECT_EQ(screen.PageLine, 480);
  screen.SetVisualPage(2);
  EXPECT_EQ(platform::ActiveVideoCard()->StartLine(), 960);
  EXPECT_EQ(platform::ActiveVideoCard()->StartPixel(), 0);
  screen.SetVisualPage(3);  // ignored
  EXPECT_EQ(platform::ActiveVideoCard()->StartLine(), 960);
}

TEST(ScreenState, SaveAndRestoreTheBanks) {
  StartMachine({.window_a = 0x03, .window_b = 0x05});
  gfx::Screen screen(2);
  ASSERT_EQ(screen.BankShift, 15);  // two windows of 32 KB
  screen.PutPixel(0, 300, 1);       // write window B to bank 192000 >> 15 = 5
  void* block = screen.SaveState();
  ASSERT_NE(block, nullptr);
  uint16_t words[3];
  std::memcpy(words, block, sizeof words);
  EXPECT_EQ(words[0], 6);
  EXPECT_EQ(words[1], 0);
  EXPECT_EQ(words[2], 5);
  screen.PutPixel(0, 450, 1);  // bank 8
  screen.GetPixel(0, 150);     // read window A to bank 2
  BankSwitchRecorder recorder(screen);
  screen.RestoreState(block);
  EXPECT_EQ(recorder.calls, (std::vector<BankSwitch>{{1, 5, false}, {0, 0, false}}));
  screen.RestoreState(block);  // nothing differs now
  EXPECT_EQ(recorder.calls.size(), 2u);
  gfx::FreeStateBlock(block);
}

}  // namespace
