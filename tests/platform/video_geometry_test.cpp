// Where the frame sits in the window and which pixel the pointer is over.
#include <gtest/gtest.h>

#include "platform/host/internal/display_geometry.h"

namespace {

using platform::FrameRect;
using platform::PixelRect;
using platform::PixelUnder;

TEST(FrameRect, WholeScalesWhenTheyFitElseScaledDownAndCentred) {
  struct Case {
    int out_w, out_h, frame_w, frame_h;
    PixelRect rect;
  };
  const Case cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},        // exact
      {1280, 960, 640, 480, {0, 0, 1280, 960}},      // doubled
      {1000, 700, 640, 480, {180, 110, 640, 480}},   // one whole scale, black around
      {1920, 1080, 640, 480, {320, 60, 1280, 960}},  // wide desktop
      {600, 400, 640, 480, {33, 0, 533, 400}},       // too small: scaled down, 4:3 kept
      {640, 300, 640, 480, {120, 0, 400, 300}},
      {640, 480, 320, 200, {0, 0, 640, 480}},  // 200 lines fill a 4:3 monitor
      {1280, 960, 640, 400, {0, 0, 1280, 960}},
      {1280, 1024, 1280, 1024, {0, 0, 1280, 1024}},  // square pixels
      {640, 480, 800, 600, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.out_w << "x" << c.out_h << " " << c.frame_w << "x" << c.frame_h);
    EXPECT_EQ(FrameRect(c.out_w, c.out_h, c.frame_w, c.frame_h), c.rect);
  }
}

TEST(PixelUnder, MapsWindowPointsOntoFramePixelsAndClamps) {
  struct Case {
    PixelRect rect;
    int frame_w, frame_h, out_x, out_y, x, y;
  };
  const Case cases[] = {
      {{0, 0, 640, 480}, 640, 480, 321, 101, 321, 101},
      {{0, 0, 1280, 960}, 640, 480, 641, 479, 320, 239},
      {{180, 110, 640, 480}, 640, 480, 180, 110, 0, 0},
      {{180, 110, 640, 480}, 640, 480, 10, 5, 0, 0},  // on the black border
      {{180, 110, 640, 480}, 640, 480, 999, 699, 639, 479},
      {{0, 0, 640, 480}, 320, 200, 639, 479, 319, 199},
      {{0, 0, 640, 480}, 320, 200, 2, 3, 1, 1},  // 2.4 rows per frame row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.out_x << "," << c.out_y);
    const platform::FramePixel p = PixelUnder(c.rect, c.frame_w, c.frame_h, c.out_x, c.out_y);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

}  // namespace
