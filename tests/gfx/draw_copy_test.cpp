/*
 * Copies and dissolves rectangles between canvases in memory, then compares the pixels and the
 * number of calls that moved them. The counters show the path taken: whole rows through GetRow and
 * PutRow, or single pixels through PutPixel. Visits adds a count for each pixel, to catch a
 * dissolve that writes one twice. The last test steps the feedback registers on their own, since a
 * dissolve can reach all pixels only if its register runs through all its states. One test shrinks
 * the shared heap and must restore it for those that follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfx/dissolve.h"
#include "gfx/graph_error.h"
#include "mem/heap.h"
#include "platform/settings.h"
#include "tests/gfx/image_canvas.h"

namespace {

using gfx_test::Canvas;

// Values run from 1 to 250 and are never 0, so a 0 in a target means a pixel nobody wrote. At (4,
// 1): 28 + 13 = 41, stored as 42.
Canvas Pattern(uint16_t w, uint16_t h) {
  Canvas image(w, h);
  for (uint16_t y = 0; y < h; ++y) {
    for (uint16_t x = 0; x < w; ++x)
      image.Set(x, y, static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250));
  }
  return image;
}

TEST(CopyFrom, RowsThroughOneBuffer) {
  Canvas source = Pattern(10, 8);
  Canvas target(12, 12);
  // Target (2, 3) takes source (4, 1), so a target pixel (x, y) comes from (x + 2, y - 2). The 5 x
  // 6 pixels fill columns 2-6 and rows 3-8.
  target.CopyFrom(2, 3, source, 4, 1, 5, 6);
  for (uint16_t y = 0; y < 12; ++y) {
    for (uint16_t x = 0; x < 12; ++x) {
      bool inside = x >= 2 && x < 7 && y >= 3 && y < 9;
      uint8_t expected =
          inside ? source.At(static_cast<uint16_t>(x + 2), static_cast<uint16_t>(y - 2)) : 0;
      EXPECT_EQ(target.At(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(source.get_row_calls, 6);
  EXPECT_EQ(target.put_row_calls, 6);
}

TEST(CopyFrom, EmptyRectanglesCopyNothing) {
  Canvas source = Pattern(4, 4);
  Canvas target(4, 4);
  target.CopyFrom(0, 0, source, 0, 0, 0, 4);
  target.CopyFrom(0, 0, source, 0, 0, 4, 0);
  target.Dissolve(0, 0, source, 0, 0, 0, 300);
  EXPECT_EQ(target.CountOf(0), 16u);
  EXPECT_EQ(source.get_row_calls + source.get_pixel_calls, 0);
}

// A row buffer the heap cannot give leaves the target as it was.
TEST(CopyFrom, NoRowBufferReportsCodeThree) {
  Canvas source = Pattern(600, 2);
  Canvas target(600, 2, 4);
  // A row of 600 bytes cannot fit in a heap of 256.
  mem::RestartMemory(256);
  // Takes away any error from before, so the code read below belongs to this copy.
  gfx::TakeGraphError();
  target.CopyFrom(0, 0, source, 0, 0, 600, 2);
  EXPECT_EQ(gfx::TakeGraphError(), 3);
  mem::RestartMemory(platform::Settings().heap_bytes);
  EXPECT_EQ(target.CountOf(4), 1200u);
  // The buffer is asked for before the first row is read.
  EXPECT_EQ(source.get_row_calls, 0);
}

TEST(CopyFromUntil, StopIsAskedBeforeEachRow) {
  Canvas source = Pattern(6, 6);
  Canvas target(6, 6);
  std::vector<uint16_t> asked;
  target.CopyFromUntil(0, 0, source, 0, 0, 6, 6, [&](uint16_t row) {
    asked.push_back(row);
    // Row 3 is asked about but not copied: the answer true ends the copy with rows 0-2 done.
    return row == 3;
  });
  EXPECT_EQ(asked, (std::vector<uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(target.put_row_calls, 3);
  EXPECT_EQ(target.At(5, 2), source.At(5, 2));
  EXPECT_EQ(target.At(0, 3), 0);
}

TEST(CopyFromMasked, KeyPixelsLeaveTheTarget) {
  Canvas source(4, 1);
  const uint8_t row[4] = {3, 0, 0, 4};
  source.PutRow(row, 0, 0, 4);
  Canvas target(4, 1, 9);
  // The last argument is the key: source pixels of value 0 leave the 9s of the target.
  target.CopyFromMasked(0, 0, source, 0, 0, 4, 1, 0);
  EXPECT_EQ(target.pixels, (std::vector<uint8_t>{3, 9, 9, 4}));
}

TEST(Dissolve, SmallRectanglesAreAPlainCopy) {
  Canvas source = Pattern(4, 4);
  Canvas target(4, 4);
  // 6 bits are fewer than the 7 of the smallest register tested below, so rows are copied instead.
  target.Dissolve(0, 0, source, 0, 0, 4, 4);  // 3 + 3 bits
  EXPECT_EQ(target.pixels, source.pixels);
  EXPECT_EQ(target.put_pixel_calls, 0);
  EXPECT_EQ(target.put_row_calls, 4);
}

// Counts the writes to each pixel.
class Visits : public Canvas {
 public:
  using Canvas::Canvas;
  void PutPixel(uint16_t x, uint16_t y, uint8_t colour) override {
    Canvas::PutPixel(x, y, colour);
    ++count[size_t{y} * Width + x];
  }
  // Width and Height are already set here, as the base is constructed before this member.
  std::vector<int> count = std::vector<int>(size_t{Width} * Height, 0);
};

TEST(Dissolve, FullScreenVisitsEveryPixelOnce) {
  EXPECT_EQ(gfx::DissolveMask(19), 0x72000u);  // 10 + 9 bits for 640 x 480
  Canvas source = Pattern(650, 490);
  Visits target(640, 480);
  // A 19-bit register has 524287 non-zero states for 307200 pixels, so surplus states must pass
  // without a write.
  target.Dissolve(0, 0, source, 5, 7, 640, 480);
  EXPECT_EQ(target.put_pixel_calls, 640 * 480);
  // Gathered in one flag, so that a fault gives one message and not thousands.
  bool each_once = true;
  for (int c : target.count) each_once &= c == 1;
  EXPECT_TRUE(each_once);
  for (uint16_t y = 0; y < 480; y += 37) {
    for (uint16_t x = 0; x < 640; x += 41) {
      EXPECT_EQ(target.At(x, y),
                source.At(static_cast<uint16_t>(x + 5), static_cast<uint16_t>(y + 7)));
    }
  }
  EXPECT_EQ(target.outside, 0);
}

TEST(Dissolve, OddSizesVisitEveryPixelOnce) {
  const std::pair<uint16_t, uint16_t> sizes[] = {{5, 3}, {1, 200}, {33, 17}, {255, 1}};
  for (auto [w, h] : sizes) {
    Canvas source = Pattern(w, h);
    Visits target(w, h);
    target.Dissolve(0, 0, source, 0, 0, w, h);
    EXPECT_EQ(target.pixels, source.pixels) << w << "x" << h;
    // At most once, not exactly once: 5 x 3 needs only 3 + 2 bits and goes by rows, which leaves
    // its counts at 0.
    for (int c : target.count) EXPECT_LE(c, 1);
  }
}

// Every register of the table runs through all 2^n - 1 non-zero states.
TEST(Dissolve, FeedbackMasksHaveMaximalPeriod) {
  for (uint32_t n = 7; n <= 22; ++n) {
    const uint32_t mask = gfx::DissolveMask(n);
    uint32_t m = 1;
    uint64_t period = 0;
    do {
      // One step shifts right and applies the mask if the bit shifted out was 1. From state 1 the
      // first step therefore gives the mask itself.
      m = (m & 1) ? (m >> 1) ^ mask : m >> 1;
      ++period;
    } while (m != 1 && period <= (1u << n));
    // For n = 7 that is 127 steps; a shorter cycle would leave some pixels undrawn.
    EXPECT_EQ(period, (uint64_t{1} << n) - 1) << "n = " << n;
  }
}

}  // namespace
