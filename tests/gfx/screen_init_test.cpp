#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/graph_error.h"
#include "gfx/screen.h"
#include "tests/gfx/image_canvas.h"
#include "tests/gfx/screen_machine.h"

namespace {

using gfx_test::CardMode;
using gfx_test::StartMachine;
using gfx_test::VideoLayout;
using gfx_test::VideoMemoryBytes;

TEST(ScreenInit, WithoutVesaBiosGivesCodeOne) {
  StartMachine({.vesa = false});
  const uint16_t text_mode = CardMode();
  {
    gfx::Screen screen(2);
    EXPECT_EQ(screen.VesaVersion, 0);
    EXPECT_TRUE(gfx::GraphErrorPending());
    const uint8_t code = gfx::TakeGraphError();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(gfx::GraphErrorMessage(code), "Video incompativel !");
  }
  EXPECT_EQ(CardMode(), text_mode);  // nothing to restore
}

TEST(ScreenInit, Mode640x480WithOneMegabyte) {
  StartMachine({});
  const uint16_t text_mode = CardMode();
  {
    gfx::Screen screen(2);
    ASSERT_EQ(gfx::TakeGraphError(), 0);
    EXPECT_EQ(CardMode(), 0x101);
    EXPECT_EQ(screen.Width, 640);
    EXPECT_EQ(screen.Height, 480);
    EXPECT_EQ(screen.SavedMode, text_mode & 0xFF);
    EXPECT_EQ(screen.VesaVersion, 20);
    EXPECT_EQ(screen.VideoMemory, 1024);
    EXPECT_EQ(screen.BytesPerLine, 640);
    EXPECT_EQ(screen.Granularity, 64);
    EXPECT_EQ(screen.WindowSize, 64);
    EXPECT_EQ(screen.BankShift, 16);
    EXPECT_EQ(screen.OffsetMask, 0xFFFF);
    EXPECT_FALSE(screen.TwoWindows);
    EXPECT_EQ(screen.WriteSegment, 0xA000);
    EXPECT_EQ(screen.PageCount, 3);
    EXPECT_EQ(screen.PageLine, 0);
    // 320x200 to 1024x768 fit into 1 MB; 1280x1024 does not.
    EXPECT_EQ(screen.ModeSet, 0x1Fu);
  }
  EXPECT_EQ(CardMode(), text_mode);  // Done restores the saved mode
}

TEST(ScreenInit, DiscardLeavesTheModeSet) {
  StartMachine({});
  {
    gfx::Screen screen(2);
    screen.Discard();
  }
  EXPECT_EQ(CardMode(), 0x101);
}

// Mode 13h is set through the VESA call but described by the built-in block.
TEST(ScreenInit, ModeIndexZeroUsesTheBuiltInInformation) {
  StartMachine({.window_a = 0x03, .window_b = 0x05});  // what the BIOS would say of VESA modes
  gfx::Screen screen(0);
  ASSERT_EQ(gfx::TakeGraphError(), 0);
  EXPECT_EQ(CardMode(), 0x13);
  EXPECT_EQ(screen.Width, 320);
  EXPECT_EQ(screen.Height, 200);
  EXPECT_EQ(screen.BytesPerLine, 320);
  EXPECT_EQ(screen.Granularity, 64);
  EXPECT_EQ(screen.WindowSize, 64);
  EXPECT_FALSE(screen.TwoWindows);
  EXPECT_EQ(screen.WriteSegment, 0xA000);
  EXPECT_EQ(screen.ReadSegment, 0xA000);
  EXPECT_NE(screen.WindowFunction.Linear(), platform::ActiveVideoCard()->WindowRoutine().Linear());
  screen.PutPixel(319, 199, 0x2A);
  EXPECT_EQ(VideoMemoryBytes()[199 * 320 + 319], 0x2A);
  EXPECT_EQ(screen.GetPixel(319, 199), 0x2A);
}

struct VersionCase {
  uint16_t bios_version;
  uint32_t video_kb;
  uint8_t vesa_version;
  uint16_t video_memory;
  uint8_t page_count;
};

TEST(ScreenInit, VersionGivesMemoryAndPages) {
  const VersionCase cases[] = {
      {0x0200, 1024, 20, 1024, 3},
      {0x0200, 2048, 20, 2048, 6},
      {0x0102, 512, 12, 512, 1},
      {0x0101, 1024, 11, 4096, 1},  // before 1.2: 4 MB assumed, one page
  };
  for (const VersionCase& c : cases) {
    StartMachine({.video_kb = c.video_kb, .vesa_version = c.bios_version});
    gfx::Screen screen(2);
    SCOPED_TRACE(testing::Message() << std::hex << c.bios_version);
    EXPECT_EQ(gfx::TakeGraphError(), 0);
    EXPECT_EQ(screen.VesaVersion, c.vesa_version);
    EXPECT_EQ(screen.VideoMemory, c.video_memory);
    EXPECT_EQ(screen.PageCount, c.page_count);
  }
}

struct WindowCase {
  uint8_t a, b;
  uint8_t error;
  bool two_windows;
  uint8_t read_window, write_window;
};

TEST(ScreenInit, WindowChoice) {
  const WindowCase cases[] = {
      {0x07, 0x00, 0, false, 0, 0},
      {0x03, 0x05, 0, true, 0, 1},  // A read-only, B write-only
      {0x05, 0x03, 0, true, 1, 0},  // A write-only (reads as readable too), B read-only
      {0x07, 0x07, 0, true, 0, 1},
      {0x03, 0x00, 255, false, 0, 0},  // one window that cannot write
      {0x01, 0x01, 255, true, 0, 0},   // two windows, neither reads nor writes
  };
  for (const WindowCase& c : cases) {
    StartMachine({.window_a = c.a, .window_b = c.b});
    gfx::Screen screen(2);
    SCOPED_TRACE(testing::Message() << std::hex << int{c.a} << "/" << int{c.b});
    ASSERT_EQ(gfx::TakeGraphError(), c.error);
    EXPECT_EQ(screen.TwoWindows, c.two_windows);
    if (c.error != 0) continue;
    EXPECT_EQ(screen.ReadWindow, c.read_window);
    EXPECT_EQ(screen.WriteWindow, c.write_window);
  }
}

// Window A reads and window B writes: a pixel goes to B's bank and is read
// back through A's, each window switching on its own.
TEST(ScreenInit, ReadThroughAWriteThroughB) {
  StartMachine({.window_a = 0x03, .window_b = 0x05});
  gfx::Screen screen(2);
  ASSERT_EQ(gfx::TakeGraphError(), 0);
  EXPECT_EQ(screen.ReadSegment, 0xA000);
  EXPECT_EQ(screen.WriteSegment, 0xB000);
  EXPECT_EQ(screen.WindowSize, 32);  // the card's two windows are 32 KB each
  EXPECT_EQ(screen.BankShift, 15);
  screen.GetPixel(0, 0);
  screen.PutPixel(10, 200, 0x33);  // address 128010: bank 3
  EXPECT_EQ(screen.Bank[1], 3);
  EXPECT_EQ(screen.Bank[0], 0);
  EXPECT_EQ(VideoMemoryBytes()[200 * 640 + 10], 0x33);
  EXPECT_EQ(screen.GetPixel(10, 200), 0x33);
  EXPECT_EQ(screen.Bank[0], 3);
}

TEST(ScreenInit, ModesWithoutDriverOrMemoryAreNotUsable) {
  StartMachine({});
  for (uint16_t index : {5, 6, 14, 15}) {
    gfx::Screen screen(index);
    EXPECT_EQ(gfx::TakeGraphError(), 2) << index;
  }
  StartMachine({.video_kb = 512});
  gfx::Screen screen(1);
  EXPECT_EQ(gfx::TakeGraphError(), 0);
  EXPECT_EQ(screen.ModeSet, 0x0Fu);  // 1024x768 no longer fits
}

// The reader clears and loads its picture before it looks at GraphError: a
// Screen without a mode must not write through segment 0 (the interrupt
// table and the BIOS data area).
TEST(ScreenInit, AScreenWithoutAModeDrawsNothing) {
  const VideoLayout layouts[] = {{.vesa = false}, {}, {.window_a = 0x03}};
  const uint16_t indices[] = {2, 6, 2};  // codes 1, 2 and 255
  for (int i = 0; i < 3; ++i) {
    StartMachine(layouts[i]);
    const std::vector<uint8_t> low(platform::RealPointer(0, 0),
                                   platform::RealPointer(0, 0) + 0x600);
    gfx::Screen screen(indices[i]);
    ASSERT_TRUE(gfx::GraphErrorPending());
    gfx::TakeGraphError();
    gfx_test::Canvas source(8, 8, 0x5A);
    screen.Clear(0x11);
    screen.PutPixel(3, 3, 0x22);
    screen.VLine(1, 1, 5, 0x33);
    screen.InvertPixel(0, 0);
    screen.CopyFrom(0, 0, source, 0, 0, 8, 8);
    uint8_t row[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    screen.PutRow(row, 0, 0, 8);
    screen.GetRow(row, 0, 0, 8);
    EXPECT_EQ(row[7], 0);
    EXPECT_EQ(screen.GetPixel(3, 3), 0);
    const std::vector<uint8_t> after(platform::RealPointer(0, 0),
                                     platform::RealPointer(0, 0) + 0x600);
    EXPECT_EQ(after, low) << "case " << i;
  }
}

TEST(ScreenInit, ClearVideoMemoryFillsEveryBank) {
  StartMachine({});
  gfx::Screen screen(2);
  gfx_test::BankSwitchRecorder recorder(screen);
  screen.ClearVideoMemory(0x11);
  const uint8_t* memory = VideoMemoryBytes();
  EXPECT_EQ(std::count(memory, memory + 1024 * 1024, 0x11), 1024 * 1024);
  ASSERT_EQ(recorder.calls.size(), 16u);
  EXPECT_EQ(recorder.calls.back().bank, 15);
}

}  // namespace
