/*
 * Checks how an image area becomes a list of runs of non-key pixels, and that drawing from the
 * list leaves the rest of the target alone. Sprites written as text go through BuildSpanList, and
 * the result is compared run by run or drawn with CopyFromSpans. The lists take their memory from
 * the object heap, so the tests for a full heap restart it small and finally return it to its
 * configured size.
 */
#include "gfx/span_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "mem/heap.h"
#include "platform/settings.h"
#include "tests/gfx/image_canvas.h"

namespace {

using gfx_test::Canvas;

// '.' is the key colour 0; letters are colours 'a' = 1, 'b' = 2, ...
Canvas Sprite(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row and none may be shorter than
  // it.
  Canvas image(static_cast<uint16_t>(rows[0].size()), static_cast<uint16_t>(rows.size()));
  for (uint16_t y = 0; y < image.Height; ++y) {
    for (uint16_t x = 0; x < image.Width; ++x) {
      char c = rows[y][x];
      image.Set(x, y, c == '.' ? 0 : static_cast<uint8_t>(c - 'a' + 1));
    }
  }
  return image;
}

struct SpanRun {
  uint16_t x, y, len;
  bool operator==(const SpanRun&) const = default;
};

std::vector<SpanRun> RunsOf(const gfx::SpanList& list) {
  std::vector<SpanRun> runs;
  for (uint16_t i = 0; i < list.Count; ++i) {
    const gfx::Span& s = list.Runs()[i];
    runs.push_back({s.X, s.Y, s.Length});
  }
  return runs;
}

TEST(SpanList, RunsRowByRowRelativeToTheCorner) {
  Canvas image = Sprite({
      "........",
      ".aab..c.",
      "........",
      "aaaaaaaa",
      "b.c.d..e",
  });
  gfx::SpanList* list = gfx::BuildSpanList(image, 0, 1, 8, 4, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->X0, 0);
  EXPECT_EQ(list->Y0, 1);
  EXPECT_EQ(list->SpanWidth, 8);
  EXPECT_EQ(list->SpanHeight, 4);
  // Y counts from image row 1. "aab" gives the single run {1, 0, 3}, since a change of colour does
  // not end a run, and the empty row gives none.
  EXPECT_EQ(RunsOf(*list),
            (std::vector<SpanRun>{
                {1, 0, 3}, {6, 0, 1}, {0, 2, 8}, {0, 3, 1}, {2, 3, 1}, {4, 3, 1}, {7, 3, 1}}));
  gfx::FreeSpanList(list);
  EXPECT_EQ(list, nullptr);
}

TEST(SpanList, TheListBlockIsExactlyItsSize) {
  Canvas image = Sprite({".a.a.a", "aaaaaa"});
  const uint32_t before = mem::ObjectMemory().MemAvail();
  gfx::SpanList* list = gfx::BuildSpanList(image, 0, 0, 6, 2, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count, 4);
  // 10 bytes plus 6 for each of the 4 runs, three in the first row and one in the second.
  EXPECT_EQ(gfx::SpanListBytes(list->Count), 34u);
  EXPECT_LE(before - mem::ObjectMemory().MemAvail(), 40u);  // 34 bytes in 8-byte granules
  gfx::FreeSpanList(list);
  EXPECT_EQ(mem::ObjectMemory().MemAvail(), before);
}

TEST(SpanList, FullyTransparentImageHasNoRunsAndDrawsNothing) {
  Canvas image(16, 16);
  gfx::SpanList* list = gfx::BuildSpanList(image, 0, 0, 16, 16, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count, 0);
  Canvas target(16, 16, 5);
  target.CopyFromSpans(0, 0, image, *list);
  EXPECT_EQ(target.CountOf(5), 256u);
  EXPECT_EQ(image.get_row_calls, 16);  // only the scan
  gfx::FreeSpanList(list);
}

// The sprite's key pixels keep whatever the target shows, even where the
// target has the key colour's neighbours in other colours.
TEST(SpanList, CopyFromSpansDrawsOnlyTheRuns) {
  Canvas sheet = Sprite({
      "zzzzzzz",
      "z.bb..z",
      "zc..c.z",
      "z.ddd.z",
      "zzzzzzz",
  });
  gfx::SpanList* list = gfx::BuildSpanList(sheet, 1, 1, 5, 3, 0);
  ASSERT_NE(list, nullptr);
  Canvas target(9, 6, 9);
  target.CopyFromSpans(3, 2, sheet, *list);
  EXPECT_EQ(target.put_row_calls, list->Count);
  for (uint16_t y = 0; y < 6; ++y) {
    for (uint16_t x = 0; x < 9; ++x) {
      uint8_t expected = 9;
      if (x >= 3 && x < 8 && y >= 2 && y < 5) {
        // Target (3, 2) shows sheet (1, 1), hence the offsets 2 and 1. The z border lies outside
        // the area and would appear as 26 if a run strayed.
        uint8_t p = sheet.At(static_cast<uint16_t>(x - 2), static_cast<uint16_t>(y - 1));
        if (p != 0) expected = p;
      }
      EXPECT_EQ(target.At(x, y), expected) << x << "," << y;
    }
  }
  gfx::FreeSpanList(list);
}

// A heap that leaves room for few runs keeps those found first.
TEST(SpanList, FullWorkListKeepsTheFirstRunsAndReportsCodeThree) {
  Canvas image(200, 40);
  for (uint16_t y = 0; y < 40; ++y) {
    for (uint16_t x = 0; x < 200; x += 2) image.Set(x, y, 1);  // 100 runs a row
  }
  mem::RestartMemory(1024);
  gfx::TakeGraphError();
  const uint32_t largest = mem::ObjectMemory().MaxAvail();
  gfx::SpanList* list = gfx::BuildSpanList(image, 0, 0, 200, 40, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(gfx::TakeGraphError(), 3);
  // The 200 bytes of a row come off first, then half of the rest, less 10 bytes, is filled at 6
  // bytes a run. A largest block of 1000 would give (800 / 2 - 10) / 6 = 65 runs, the last at
  // column 128.
  EXPECT_EQ(list->Count, ((largest - 200) / 2 - 10) / 6);
  EXPECT_EQ(list->Runs()[list->Count - 1].X, 2 * ((list->Count - 1) % 100));
  gfx::FreeSpanList(list);
  mem::RestartMemory(platform::Settings().heap_bytes);
}

TEST(SpanList, HeapSmallerThanTheRowGivesNoList) {
  Canvas image(2000, 2, 1);
  mem::RestartMemory(1024);
  gfx::TakeGraphError();
  // A row of 2000 bytes cannot fit in a heap of 1024. Code 3 also comes with a shortened list, so
  // the null pointer is what tells the two apart.
  EXPECT_EQ(gfx::BuildSpanList(image, 0, 0, 2000, 2, 0), nullptr);
  EXPECT_EQ(gfx::TakeGraphError(), 3);
  mem::RestartMemory(platform::Settings().heap_bytes);
}

}  // namespace
