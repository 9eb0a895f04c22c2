// Internal to platform/: where the frame sits in the window, and which pixel
// of the frame lies under a point of the window.
#pragma once

namespace platform {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixelRect&) const = default;
};

// The frame's place in an output of out_w x out_h pixels: the shape of a 4:3
// monitor kept (square pixels, but 200- and 400-line modes stretched to 4:3),
// scaled by the largest whole number that fits, or scaled down to fit when
// not even one does, and centred.
PixelRect FrameRect(int out_w, int out_h, int frame_w, int frame_h);

struct FramePixel {
  int x = 0;
  int y = 0;
};

// The frame pixel under output point (out_x, out_y), clamped to the frame.
FramePixel PixelUnder(const PixelRect& rect, int frame_w, int frame_h, int out_x, int out_y);

}  // namespace platform
