/*
 * Checks a Screen's copy calls on an area that crosses a bank boundary and then reads the card's
 * memory directly. Each test starts a fresh machine, opens a 640 x 480 Screen on it and copies a
 * patterned Canvas or the Screen itself. The machine has to start first, because that is where the
 * window layout is set. Each test runs with one window and again with separate read and write
 * windows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/screen.h"
#include "gfx/span_list.h"
#include "tests/gfx/image_canvas.h"
#include "tests/gfx/screen_machine.h"

namespace {

using gfx_test::Canvas;
using gfx_test::StartMachine;
using gfx_test::VideoLayout;
using gfx_test::VideoMemoryBytes;

// Values run from 1 to 200 and never reach 0, so 0 can mark a hole or a byte that was not written.
Canvas Pattern(uint16_t w, uint16_t h) {
  Canvas image(w, h);
  for (uint16_t y = 0; y < h; ++y) {
    for (uint16_t x = 0; x < w; ++x)
      image.Set(x, y, static_cast<uint8_t>(1 + (x * 5 + y * 11) % 200));
  }
  return image;
}

// Rows 100..104 at columns 200..299 of 640: row 102 crosses 64 KB at column 256.
constexpr uint16_t kX = 200, kY = 100, kW = 100, kH = 5;

void ExpectCopied(const Canvas& source, uint16_t sx, uint16_t sy) {
  const uint8_t* memory = VideoMemoryBytes();
  for (uint16_t r = 0; r < kH; ++r) {
    for (uint16_t c = 0; c < kW; ++c) {
      ASSERT_EQ(memory[(kY + r) * 640u + kX + c],
                source.At(static_cast<uint16_t>(sx + c), static_cast<uint16_t>(sy + r)))
          << c << "," << r;
    }
  }
}

class ScreenCopy : public testing::TestWithParam<VideoLayout> {};

TEST_P(ScreenCopy, CopyFromAcrossTheWindowEnd) {
  StartMachine(GetParam());
  gfx::Screen screen(2);
  Canvas source = Pattern(120, 10);
  screen.CopyFrom(kX, kY, source, 7, 3, kW, kH);
  ExpectCopied(source, 7, 3);
  // With two windows the source reads straight into the window: the crossing
  // row comes in two pieces, the second from column sx + 56.
  EXPECT_EQ(source.get_row_calls, GetParam().window_b != 0 ? kH + 1 : kH);
  EXPECT_EQ(VideoMemoryBytes()[kY * 640u + kX + kW], 0);
}

TEST_P(ScreenCopy, CopyFromUntilAndMasked) {
  StartMachine(GetParam());
  gfx::Screen screen(2);
  Canvas source = Pattern(120, 10);
  screen.CopyFromUntil(kX, kY, source, 0, 0, kW, kH, [](uint16_t row) { return row == 2; });
  EXPECT_EQ(VideoMemoryBytes()[(kY + 1) * 640u + kX], source.At(0, 1));
  EXPECT_EQ(VideoMemoryBytes()[(kY + 2) * 640u + kX], 0);

  screen.Bar(0, 0, 639, 479, 0x90);
  Canvas holes = Pattern(120, 10);
  for (uint16_t x = 0; x < 120; x += 3) holes.Set(x, 2, 0);
  screen.CopyFromMasked(kX, kY, holes, 0, 0, kW, kH, 0);
  const uint8_t* memory = VideoMemoryBytes();
  for (uint16_t c = 0; c < kW; ++c) {
    const uint8_t expected = c % 3 == 0 ? 0x90 : holes.At(c, 2);
    ASSERT_EQ(memory[(kY + 2) * 640u + kX + c], expected) << c;
  }
}

TEST_P(ScreenCopy, CopyFromSpansWithAKeyColour) {
  StartMachine(GetParam());
  gfx::Screen screen(2);
  screen.Bar(0, 0, 639, 479, 0x90);
  Canvas sprite = Pattern(kW, kH);
  for (uint16_t y = 0; y < kH; ++y) {
    // Column 56, at the bank boundary, is a hole, so the bank changes between two runs: one ends
    // at screen column 255, the next starts at 257.
    for (uint16_t x = 0; x < kW; x += 4) sprite.Set(x, y, 0);
  }
  gfx::SpanList* spans = gfx::BuildSpanList(sprite, 0, 0, kW, kH, 0);
  ASSERT_NE(spans, nullptr);
  screen.CopyFromSpans(kX, kY, sprite, *spans);
  const uint8_t* memory = VideoMemoryBytes();
  for (uint16_t r = 0; r < kH; ++r) {
    for (uint16_t c = 0; c < kW; ++c) {
      const uint8_t expected = c % 4 == 0 ? 0x90 : sprite.At(c, r);
      ASSERT_EQ(memory[(kY + r) * 640u + kX + c], expected) << c << "," << r;
    }
  }
  gfx::FreeSpanList(spans);
}

// The screen as its own source: rows move up by 150 lines, across banks.
TEST_P(ScreenCopy, ScreenToScreen) {
  StartMachine(GetParam());
  gfx::Screen screen(2);
  Canvas source = Pattern(640, 480);
  screen.CopyFrom(0, 0, source, 0, 0, 640, 480);
  screen.CopyFrom(0, 0, screen, 0, 150, 640, 300);
  const uint8_t* memory = VideoMemoryBytes();
  for (uint16_t y = 0; y < 300; y += 7) {
    for (uint16_t x = 0; x < 640; x += 13) {
      ASSERT_EQ(memory[y * 640u + x], source.At(x, static_cast<uint16_t>(y + 150)))
          << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenCopy,
                         testing::Values(VideoLayout{},
                                         VideoLayout{.window_a = 0x03, .window_b = 0x05}),
                         [](const testing::TestParamInfo<VideoLayout>& info) {
                           // Names must be unique within the suite, so another layout with a
                           // second window needs a name of its own.
                           return info.param.window_b != 0 ? "TwoWindows" : "OneWindow";
                         });

}  // namespace
