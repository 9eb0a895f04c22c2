/*
 * Draws lines, rectangles, polygons and ellipses on an in-memory Canvas and compares the result
 * with exact pixel sets, text pictures or geometric rules. Canvas supplies PutPixel and HLine
 * itself, so its call counters also tell how a shape was built, not just how it looks. Pixels
 * turns an image into a set of coordinates, which lets a test reflect a shape or look up a mirror
 * point directly. Shapes are drawn in the non-zero colour 1 on blank canvases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "tests/gfx/image_canvas.h"

namespace {

using gfx_test::Canvas;
using PixelSet = std::set<std::pair<int, int>>;

// Reads through At, which bypasses the call counters, so a test can still check them afterwards.
// Colour 0 counts as undrawn.
PixelSet Pixels(const Canvas& image) {
  PixelSet set;
  for (uint16_t y = 0; y < image.Height; ++y) {
    for (uint16_t x = 0; x < image.Width; ++x) {
      if (image.At(x, y) != 0) set.insert({x, y});
    }
  }
  return set;
}

TEST(DrawLine, EqualEndPointsDrawOnePixel) {
  Canvas image(5, 5);
  image.Line(2, 3, 2, 3, 1);
  EXPECT_EQ(Pixels(image), (PixelSet{{2, 3}}));
}

TEST(DrawLine, AxisParallelLinesAreRunsFromTheSmallerEnd) {
  Canvas image(8, 8);
  // HLine only runs to the right, so the line from x 6 to x 2 has to become a run of 5 starting at
  // 2. Started at 6 it would leave the image at x 8 and show up in the outside count.
  image.Line(6, 1, 2, 1, 1);
  EXPECT_EQ(image.hline_calls, 1);
  image.Line(4, 7, 4, 5, 1);
  EXPECT_EQ(Pixels(image),
            (PixelSet{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {4, 5}, {4, 6}, {4, 7}}));
  EXPECT_EQ(image.outside, 0);
}

TEST(DrawLine, BresenhamSteps) {
  Canvas image(8, 8);
  image.Line(0, 0, 4, 2, 1);
  // The slope is one half, so x 1 and x 3 fall exactly between two rows (0.5 and 1.5). Both go to
  // the row further from the start, 1 and 2. The steep line below does the same with the axes
  // exchanged.
  EXPECT_EQ(Pixels(image), (PixelSet{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  Canvas steep(8, 8);
  steep.Line(0, 0, 2, 4, 1);
  EXPECT_EQ(Pixels(steep), (PixelSet{{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}));
}

// Lines from a centre to the eight mirror images of one offset are mirror
// images of each other, have max(|dx|, |dy|) + 1 pixels and end on both ends.
TEST(DrawLine, MirroredLinesAreMirrorImages) {
  const std::pair<int, int> offsets[] = {{7, 3}, {3, 7}, {9, 9}, {11, 1}, {1, 11}, {10, 4}};
  const int c = 20;
  for (auto [dx, dy] : offsets) {
    Canvas reference(41, 41);
    reference.Line(c, c, static_cast<uint16_t>(c + dx), static_cast<uint16_t>(c + dy), 1);
    const PixelSet base = Pixels(reference);
    EXPECT_EQ(base.size(), static_cast<size_t>(std::max(dx, dy) + 1));
    EXPECT_TRUE(base.count({c, c}) && base.count({c + dx, c + dy}));
    for (int mx : {-1, 1}) {
      for (int my : {-1, 1}) {
        Canvas image(41, 41);
        image.Line(c, c, static_cast<uint16_t>(c + mx * dx), static_cast<uint16_t>(c + my * dy), 1);
        PixelSet mirrored;
        // Reflects the reference about the centre: with mx = -1 the end (27, 23) of offset (7, 3)
        // becomes (13, 23).
        for (auto [x, y] : base) mirrored.insert({c + mx * (x - c), c + my * (y - c)});
        EXPECT_EQ(Pixels(image), mirrored) << dx << "," << dy << " mirror " << mx << "," << my;
      }
    }
  }
}

TEST(DrawRectangle, CornersBelongToTheVerticalEdges) {
  Canvas image(8, 6);
  image.Rectangle(1, 1, 5, 4, 1);
  EXPECT_EQ(image.Picture(),
            "........\n"
            ".#####..\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#####..\n"
            "........\n");
  // The picture cannot show which edge drew a corner, but the count can: two edges of 4 rows make
  // 8 calls, where edges without corners would make 4.
  EXPECT_EQ(image.put_pixel_calls, 8);  // the two vertical edges, by the base VLine
  EXPECT_EQ(image.hline_calls, 2);
}

// The vertical edges own the corners, so a rectangle of no height loses its two end points, and a
// single point draws nothing. One of no width is still a full column. Its inner horizontal run
// must come out empty, although 1 - 1 - 1 would wrap to 65535 in 16 bits.
TEST(DrawRectangle, DegenerateShapes) {
  Canvas flat(24, 12);
  flat.Rectangle(10, 10, 20, 10, 1);  // only the inner part of the edge
  PixelSet inner;
  for (int x = 11; x <= 19; ++x) inner.insert({x, 10});
  EXPECT_EQ(Pixels(flat), inner);

  Canvas point(4, 4);
  point.Rectangle(2, 2, 2, 2, 1);
  EXPECT_TRUE(Pixels(point).empty());

  Canvas upright(4, 6);
  upright.Rectangle(1, 4, 1, 1, 1);
  EXPECT_EQ(Pixels(upright), (PixelSet{{1, 1}, {1, 2}, {1, 3}, {1, 4}}));
}

TEST(DrawRectangle, AnyCornerOrderDrawsTheSameShapes) {
  const uint16_t corners[4][4] = {{2, 1, 9, 6}, {9, 6, 2, 1}, {2, 6, 9, 1}, {9, 1, 2, 6}};
  Canvas outline(12, 8), bar(12, 8);
  outline.Rectangle(2, 1, 9, 6, 1);
  bar.Bar(2, 1, 9, 6, 1);
  // Both corners are inside the bar: 8 columns by 6 rows.
  EXPECT_EQ(bar.CountOf(1), 48u);
  for (const auto& k : corners) {
    Canvas o(12, 8), b(12, 8);
    o.Rectangle(k[0], k[1], k[2], k[3], 1);
    b.Bar(k[0], k[1], k[2], k[3], 1);
    EXPECT_EQ(o.pixels, outline.pixels);
    EXPECT_EQ(b.pixels, bar.pixels);
  }
}

TEST(DrawPolygon, ClosedAddsTheEdgeBackToTheFirstPoint) {
  const gfx::Point points[] = {{1, 1}, {8, 1}, {8, 6}};
  Canvas open(10, 8), closed(10, 8);
  open.Polygon(3, points, false, 1);
  closed.Polygon(3, points, true, 1);
  Canvas edges(10, 8);
  edges.Line(1, 1, 8, 1, 1);
  edges.Line(8, 1, 8, 6, 1);
  EXPECT_EQ(open.pixels, edges.pixels);
  // This edge is 7 across and 5 down, which never lands halfway between two rows, so it does not
  // matter from which end the closing line is drawn.
  edges.Line(1, 1, 8, 6, 1);
  EXPECT_EQ(closed.pixels, edges.pixels);

  Canvas single(4, 4);
  // One point has no edge, not even when closed, although a line with equal ends would plot a
  // pixel.
  single.Polygon(1, points, true, 1);
  EXPECT_TRUE(Pixels(single).empty());
}

TEST(DrawEllipse, ZeroRadiiPlotTheCentreOnce) {
  Canvas image(5, 5);
  image.Ellipse(2, 2, 0, 0, 1);
  EXPECT_EQ(Pixels(image), (PixelSet{{2, 2}}));
  // All the mirror images of the only point coincide, and they must not be plotted one by one.
  EXPECT_EQ(image.put_pixel_calls, 1);
}

struct EllipseCase {
  uint16_t rx, ry;
};

// The outline is symmetric about both axes, stays in its bounding box,
// touches its top and bottom and plots each pixel once;
// the filled ellipse covers the outline with one span per row.
TEST(DrawEllipse, OutlineAndFillAreSymmetric) {
  const EllipseCase cases[] = {{1, 1}, {5, 5}, {12, 4}, {4, 12}, {30, 17}, {60, 60}};
  for (const EllipseCase& e : cases) {
    const uint16_t c = 70;
    Canvas outline(141, 141), filled(141, 141);
    outline.Ellipse(c, c, e.rx, e.ry, 1);
    filled.FilledEllipse(c, c, e.rx, e.ry, 1);
    const PixelSet points = Pixels(outline);
    SCOPED_TRACE(testing::Message() << e.rx << "x" << e.ry);
    // The set drops duplicates, so equal numbers mean that no pixel was plotted twice, not even
    // where a point on an axis is its own mirror image.
    EXPECT_EQ(points.size(), static_cast<size_t>(outline.put_pixel_calls));
    EXPECT_TRUE(points.count({c, c - e.ry}) && points.count({c, c + e.ry}));
    for (auto [x, y] : points) {
      EXPECT_TRUE(points.count({2 * c - x, y}) && points.count({x, 2 * c - y}));
      EXPECT_LE(std::abs(x - c), e.rx + 1);
      EXPECT_LE(std::abs(y - c), e.ry);
      EXPECT_TRUE(filled.At(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
    }
    const PixelSet area = Pixels(filled);
    for (auto [x, y] : area) {
      EXPECT_TRUE(area.count({2 * c - x, y}) && area.count({x, 2 * c - y}));
    }
    for (uint16_t y = 0; y < filled.Height; ++y) {
      int runs = 0;
      for (uint16_t x = 0; x < filled.Width; ++x) {
        // Counts the pixels that begin a run. The test for x == 0 comes first because x - 1 would
        // otherwise wrap to 65535 and index past the image.
        runs += filled.At(x, y) && (x == 0 || !filled.At(static_cast<uint16_t>(x - 1), y));
      }
      EXPECT_LE(runs, 1) << "row " << y;
    }
    EXPECT_EQ(outline.outside + filled.outside, 0);
  }
}

// With rx = ry = 1400 the term 2 rx^2 ry leaves 32 bits; the outline must
// still be the closed, symmetric curve through its four extreme points.
TEST(DrawEllipse, LargeRadiiKeepTheirShape) {
  // 2 x 1400 x 1400 x 1400 is 5488000000, above the 32-bit limit of 4294967295. The image leaves a
  // margin of 2 pixels around the curve.
  const uint16_t c = 1402, r = 1400;
  Canvas image(2805, 2805);
  image.Ellipse(c, c, r, r, 1);
  const PixelSet points = Pixels(image);
  EXPECT_TRUE(points.count({c, c - r}) && points.count({c, c + r}));
  int widest = 0;
  for (auto [x, y] : points) {
    EXPECT_TRUE(points.count({2 * c - x, y}) && points.count({x, 2 * c - y}));
    const double dx = x - c, dy = y - c;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), r, 2.0) << x << "," << y;
    if (y == c) widest = std::max(widest, std::abs(x - c));
  }
  // The sides are judged by width and not by exact points, since the outline may reach one pixel
  // beyond the horizontal radius.
  EXPECT_GE(widest, r);
  EXPECT_EQ(image.outside, 0);
}

}  // namespace
