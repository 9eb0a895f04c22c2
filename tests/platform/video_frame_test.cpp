// The frame the card shows and the headless shot of it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/address_space.h"
#include "platform/devices/video_card.h"
#include "platform/host/host_input.h"
#include "platform/host/internal/display_frame.h"
#include "platform/host/png_file.h"
#include "platform/ports.h"
#include "tests/platform/video_machine.h"

namespace {

using video_test::VideoMachine;

// Entry i of the test palette, 6-bit components.
uint8_t Red(int i) { return static_cast<uint8_t>(i & 63); }
// Red carries bits 0 to 5 of the index and green bits 2 to 7, so the two together tell all 256
// entries apart. Entry 200 is 8, 50, 55.
uint8_t Green(int i) { return static_cast<uint8_t>((i >> 2) & 63); }
uint8_t Blue(int i) { return static_cast<uint8_t>(63 - (i & 63)); }

// Colour index of pixel (x, y) of page `page` of the test pattern.
uint8_t Pattern(int x, int y, int page) { return static_cast<uint8_t>(x + 3 * y + 50 * page); }

// Gives each test a shots directory of its own and helpers to fill the screen and compare the
// composed frame with the same formulas.
class VideoFrame : public VideoMachine {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("video_frame_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers and leaves the directory missing, which the last test of this fixture
    // relies on.
    std::filesystem::remove_all(dir_);
    platform::MachineSettings settings = video_test::HeadlessSettings();
    settings.shots_dir = dir_.string();
    Start(settings);
  }
  // The machine is taken down before the directory it writes shots to is removed.
  void TearDown() override {
    VideoMachine::TearDown();
    std::filesystem::remove_all(dir_);
  }

  static void LoadPalette() {
    // The index is set once; the 768 component writes after it advance through the whole table.
    platform::Out8(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
      platform::Out8(0x3C9, Red(i));
      platform::Out8(0x3C9, Green(i));
      platform::Out8(0x3C9, Blue(i));
    }
  }

  // Draws `pages` pages of 640 x 480 through the window, bank by bank.
  static void DrawPattern(int pages) {
    // No bank has this number, so the first pixel selects one explicitly, whatever was mapped
    // before.
    int bank = -1;
    for (int page = 0; page < pages; ++page) {
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
          // Linear address in video memory. Page 1 starts at 307200, or 4B000h: bank 4, offset
          // B000h. The cast in the store below keeps just that offset.
          const uint32_t address = uint32_t(page * 480 + y) * 640 + x;
          // Tested per pixel because a bank can end inside a row: the first 64K end in row 102
          // after 256 pixels.
          if (int(address >> 16) != bank) {
            bank = int(address >> 16);
            Int10(0x4F05, 0, 0, static_cast<uint16_t>(bank));
          }
          *platform::RealPointer(0xA000, static_cast<uint16_t>(address)) = Pattern(x, y, page);
        }
      }
    }
  }

  static void ExpectPatternFrame(const platform::Frame& frame, int page) {
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const uint8_t* p = frame.rgb.data() + (size_t(y) * 640 + x) * 3;
        const uint8_t c = Pattern(x, y, page);
        // The 6-bit components appear shifted to eight bits, so 63 becomes 252 and not 255. ASSERT
        // stops at the first wrong pixel instead of reporting hundreds of thousands.
        ASSERT_EQ(p[0], Red(c) * 4) << x << "," << y;
        ASSERT_EQ(p[1], Green(c) * 4) << x << "," << y;
        ASSERT_EQ(p[2], Blue(c) * 4) << x << "," << y;
      }
    }
  }

  static const platform::VideoCard& Card() { return *platform::ActiveVideoCard(); }

  std::filesystem::path dir_;
};

TEST_F(VideoFrame, HeadlessShotHoldsTheExactPixels) {
  // AX = 004Fh is the VESA answer for a supported and successful call.
  ASSERT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
  LoadPalette();
  DrawPattern(1);
  // The name is relative to shots_dir. The file is read straight after the call, so the shot has
  // to be complete when it returns.
  platform::RequestShot("pattern.png");
  platform::Frame shot;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile((dir_ / "pattern.png").string(), shot, error)) << error;
  ExpectPatternFrame(shot, 0);
}

TEST_F(VideoFrame, DisplayStartSelectsTheVisiblePage) {
  ASSERT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
  LoadPalette();
  DrawPattern(3);
  platform::Frame frame;
  // Counts down so that the start has to move from the first page at once. Each page has its
  // colours shifted by 50, so a wrong page cannot match.
  for (int page : {2, 1, 0}) {
    SCOPED_TRACE(page);
    // DX is the first scan line shown: 960 for page 2.
    ASSERT_EQ(Int10(0x4F07, 0, 0, static_cast<uint16_t>(page * 480)).ax, 0x004F);
    platform::ComposeFrame(Card(), frame);
    ExpectPatternFrame(frame, page);
  }
}

TEST_F(VideoFrame, Mode13hShowsThe320By200Start) {
  Int10(0x0013);
  LoadPalette();
  uint8_t* screen = platform::RealPointer(0xA000, 0);
  for (int i = 0; i < 64000; ++i) screen[i] = static_cast<uint8_t>(i % 320 + i / 320);
  platform::Frame frame;
  platform::ComposeFrame(Card(), frame);
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 200);
  const uint8_t* last = frame.rgb.data() + size_t{199 * 320 + 319} * 3;
  // The last pixel has x + y = 518, which wraps to 6 in a byte: red 6 * 4 = 24 and blue 57 * 4 =
  // 228.
  const uint8_t c = static_cast<uint8_t>(319 + 199);
  EXPECT_EQ(last[0], Red(c) * 4);
  EXPECT_EQ(last[2], Blue(c) * 4);
}

TEST_F(VideoFrame, PixelMaskSelectsTheEntry) {
  ASSERT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
  LoadPalette();
  *platform::RealPointer(0xA000, 0) = 0xF5;
  platform::Out8(0x3C6, 0x0F);
  platform::Frame frame;
  platform::ComposeFrame(Card(), frame);
  // F5h masked with 0Fh is entry 5, with red 20. Unmasked it would be entry 245, with red 212.
  EXPECT_EQ(frame.rgb[0], Red(0x05) * 4);
  EXPECT_EQ(frame.rgb[2], Blue(0x05) * 4);
}

TEST_F(VideoFrame, TextModeIsDark) {
  platform::Frame frame;
  // No mode is set first, so this is the text screen the machine starts with.
  platform::ComposeFrame(Card(), frame);
  EXPECT_EQ(frame.width, platform::TextFrameWidth);
  EXPECT_EQ(frame.height, platform::TextFrameHeight);
  // The count of zero bytes equals the size of the picture, so no component of any pixel is lit.
  EXPECT_EQ(std::count(frame.rgb.begin(), frame.rgb.end(), 0), long(frame.rgb.size()));
}

TEST_F(VideoFrame, WatcherSeesOnlyChangesOfWhatIsShown) {
  ASSERT_EQ(Int10(0x4F02, 0x101).ax, 0x004F);
  platform::FrameWatcher watcher;
  // Changed compares with the previous look and remembers the new state, so the order of the calls
  // below is part of the test.
  EXPECT_TRUE(watcher.Changed(Card()));   // first look
  EXPECT_FALSE(watcher.Changed(Card()));  // still screen

  // A byte of page 1 is not on screen.
  Int10(0x4F05, 0, 0, 5);
  *platform::RealPointer(0xA000, 0x1000) = 9;  // address 5 * 64K + 4K > 640 * 480
  EXPECT_FALSE(watcher.Changed(Card()));

  // Back to bank 0, where offset 1000h is pixel 256 of row 6 and therefore visible.
  Int10(0x4F05, 0, 0, 0);
  *platform::RealPointer(0xA000, 0x1000) = 9;
  EXPECT_TRUE(watcher.Changed(Card()));
  EXPECT_FALSE(watcher.Changed(Card()));

  platform::Out8(0x3C8, 200);
  // A single red component is enough; the watcher does not wait for the triple to be complete.
  platform::Out8(0x3C9, 1);
  EXPECT_TRUE(watcher.Changed(Card()));

  // No memory is written here: moving the start line alone must count as a change.
  Int10(0x4F07, 0, 0, 480);
  EXPECT_TRUE(watcher.Changed(Card()));  // page 1 now shows the byte at 4K past its start
  EXPECT_FALSE(watcher.Changed(Card()));

  // Leaving the graphics mode changes what is shown, even though the test draws nothing.
  Int10(0x0003);
  EXPECT_TRUE(watcher.Changed(Card()));
}

TEST_F(VideoFrame, ShotIntoAMissingDirectoryCreatesIt) {
  // Makes sure that the shot itself creates the directory and that it was not left from SetUp.
  ASSERT_FALSE(std::filesystem::exists(dir_));
  platform::RequestShot("text.png");
  platform::Frame shot;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile((dir_ / "text.png").string(), shot, error)) << error;
  EXPECT_EQ(shot.width, platform::TextFrameWidth);
}

TEST(PngFile, WriteReportsAnUnwritablePath) {
  // Two pixels in one row need 2 * 1 * 3 = 6 bytes, so the frame is valid and the path is the one
  // reason for failure.
  platform::Frame frame{2, 1, {1, 2, 3, 4, 5, 6}};
  std::string error;
  EXPECT_FALSE(platform::WritePngFile("/nonexistent-dir/x.png", frame, error));
  // The message has to name the path, so that a user can tell which file failed.
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST(PngFile, ReadRejectsAFileThatIsNoPng) {
  const std::string path =
      std::filesystem::temp_directory_path() / ("not_png_" + std::to_string(getpid()) + ".png");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // These six bytes do not form the PNG signature. The file exists and can be opened, so the
  // refusal must come from its content.
  std::fputs("GIF89a", f);
  // Closing flushes the text to disk before the reader opens the file.
  std::fclose(f);
  platform::Frame frame;
  std::string error;
  EXPECT_FALSE(platform::ReadPngFile(path, frame, error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove(path);
}

}  // namespace
