#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "gfx/graph_error.h"
#include "mem/heap.h"
#include "platform/settings.h"
#include "tests/gfx/image_canvas.h"

namespace {

using gfx_test::Canvas;

// The 4-connected region of the seed's colour, filled breadth first.
std::vector<uint8_t> ReferenceFill(const Canvas& image, uint16_t x, uint16_t y, uint8_t colour) {
  std::vector<uint8_t> out = image.pixels;
  const int w = image.Width, h = image.Height;
  const uint8_t old = out[y * w + x];
  if (old == colour) return out;
  std::deque<std::pair<int, int>> queue{{x, y}};
  out[y * w + x] = colour;
  while (!queue.empty()) {
    auto [px, py] = queue.front();
    queue.pop_front();
    const int next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (auto& n : next) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
      uint8_t& p = out[n[1] * w + n[0]];
      if (p != old) continue;
      p = colour;
      queue.push_back({n[0], n[1]});
    }
  }
  return out;
}

Canvas FromRows(const std::vector<std::string>& rows) {
  Canvas image(static_cast<uint16_t>(rows[0].size()), static_cast<uint16_t>(rows.size()));
  for (uint16_t y = 0; y < image.Height; ++y) {
    for (uint16_t x = 0; x < image.Width; ++x) image.Set(x, y, rows[y][x] == '#' ? 1 : 0);
  }
  return image;
}

// Walls of a square spiral with a one-pixel corridor winding to the centre.
Canvas Spiral(uint16_t size) {
  Canvas image(size, size);
  int left = 0, top = 0, right = size - 1, bottom = size - 1;
  while (left <= right && top <= bottom) {
    for (int x = left; x <= right; ++x) image.Set(x, top, 1);
    for (int y = top; y <= bottom; ++y) image.Set(right, y, 1);
    for (int x = left; x <= right; ++x) image.Set(x, bottom, 1);
    for (int y = top + 2; y <= bottom; ++y) image.Set(left, y, 1);
    left += 2;
    top += 2;
    right -= 2;
    bottom -= 2;
    if (left <= right) image.Set(left - 1, top, 1);
  }
  return image;
}

Canvas RandomWalls(uint16_t w, uint16_t h, unsigned seed, int percent) {
  Canvas image(w, h);
  std::mt19937 rng(seed);
  for (uint8_t& p : image.pixels) p = static_cast<int>(rng() % 100) < percent ? 1 : 0;
  return image;
}

void ExpectFillMatchesReference(Canvas image, uint16_t x, uint16_t y, uint8_t colour) {
  const std::vector<uint8_t> expected = ReferenceFill(image, x, y, colour);
  image.FloodFill(x, y, colour);
  EXPECT_EQ(image.pixels, expected);
  EXPECT_EQ(image.outside, 0);
  EXPECT_EQ(gfx::GraphErrorCode(), 0);
}

TEST(FloodFill, SpiralCorridor) {
  Canvas spiral = Spiral(61);
  ExpectFillMatchesReference(spiral, 1, 1, 5);
  ExpectFillMatchesReference(spiral, 0, 0, 5);  // the walls are one region too
}

// Pockets that open towards the parent row on either side of the run that
// found them, and islands inside the region.
TEST(FloodFill, PocketsAndHoles) {
  Canvas image = FromRows({
      "##############",
      "#....#...#...#",
      "#.##.#.#.#.#.#",
      "#.#..#.#...#.#",
      "#.#.##.#####.#",
      "#.#..........#",
      "#.####.##.##.#",
      "#......#...#.#",
      "######.#.#.#.#",
      "#......#.#...#",
      "##############",
  });
  for (auto [x, y] : {std::pair{6, 5}, {1, 1}, {12, 9}, {3, 3}, {8, 9}}) {
    ExpectFillMatchesReference(image, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 7);
  }
}

// Seeded at the top right, the region comes back up to row 0 on the left:
// that run lies left of the run on row 1 that finds it, and it must be
// widened to the left edge, not started where the scan met it.
TEST(FloodFill, ARunFoundOnTheRowBackIsWidenedToTheLeft) {
  Canvas image = FromRows({
      "..#.",
      "#...",
      "....",
  });
  image.FloodFill(3, 0, 1);
  EXPECT_EQ(image.Picture(), "####\n####\n####\n");
}

TEST(FloodFill, RandomMazesFromEverySeedKind) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    Canvas image = RandomWalls(97, 61, seed, 30 + static_cast<int>(seed % 4) * 5);
    SCOPED_TRACE(seed);
    ExpectFillMatchesReference(image, 48, 30, 9);
    ExpectFillMatchesReference(image, 0, 0, 9);
    ExpectFillMatchesReference(image, 96, 60, 9);
  }
}

TEST(FloodFill, SeedAlreadyInTheColourChangesNothing) {
  Canvas image = Spiral(21);
  gfx::SetGraphError(gfx::GraphCode::BadFormat);
  const std::vector<uint8_t> before = image.pixels;
  image.FloodFill(0, 0, 1);
  EXPECT_EQ(image.pixels, before);
  EXPECT_EQ(gfx::TakeGraphError(), 6);
}

// A surface that does not take the colour ends the fill after the seed.
class Stubborn : public Canvas {
 public:
  using Canvas::Canvas;
  void PutPixel(uint16_t, uint16_t, uint8_t) override { ++put_pixel_calls; }
};

TEST(FloodFill, SurfaceThatKeepsItsColourEndsAtTheSeed) {
  Stubborn image(8, 8);
  gfx::SetGraphError(gfx::GraphCode::BadFormat);
  image.FloodFill(3, 3, 2);
  EXPECT_EQ(image.put_pixel_calls, 1);
  EXPECT_EQ(image.hline_calls, 0);
  EXPECT_EQ(gfx::TakeGraphError(), 6);  // left as it was
}

TEST(FloodFill, SmallHeapReportsCodeThreeAfterTheSeed) {
  mem::RestartMemory(60000);
  Canvas image(8, 8);
  image.FloodFill(3, 3, 2);
  EXPECT_EQ(gfx::TakeGraphError(), 3);
  EXPECT_EQ(image.CountOf(2), 1u);
  mem::RestartMemory(platform::Settings().heap_bytes);
}

// A comb of 2 x 3000 teeth leaves more runs pending than the stack holds:
// the fill stops short with code 3 instead of overrunning its block.
TEST(FloodFill, StackOverflowReportsCodeThree) {
  Canvas image(12001, 3);
  for (uint16_t x = 1; x < image.Width; x += 2) image.Set(x, 1, 1);
  image.FloodFill(0, 1, 5);
  EXPECT_EQ(gfx::TakeGraphError(), 3);
  EXPECT_EQ(image.outside, 0);
}

}  // namespace
