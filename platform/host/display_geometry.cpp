/*
 * Places a frame centred in the output area and maps output points back to frame pixels.
 */
#include "platform/host/internal/display_geometry.h"

#include <algorithm>
#include <cstdint>

namespace platform {

PixelRect FrameRect(int out_w, int out_h, int frame_w, int frame_h) {
  const int shown_w = frame_w;
  // Frames of 200 or 400 lines are stretched to 4:3: 320x200 is shown as 320x240, 640x400 as
  // 640x480.
  const int shown_h = (frame_h == 200 || frame_h == 400) ? frame_w * 3 / 4 : frame_h;
  if (shown_w <= 0 || shown_h <= 0 || out_w <= 0 || out_h <= 0) return {0, 0, out_w, out_h};
  // The largest whole factor that fits both ways: 320x240 in 1920x1080 gives min(6, 4) = 4, so
  // 1280x960 at (320, 60).
  const int scale = std::min(out_w / shown_w, out_h / shown_h);
  int w = 0, h = 0;
  if (scale >= 1) {
    w = shown_w * scale;
    h = shown_h * scale;
  } else if (int64_t{out_w} * shown_h <= int64_t{out_h} * shown_w) {
    // Width is the tighter limit: 320x240 in 300x300 compares 72000 with 96000 and gives 300x225.
    w = out_w;
    h = static_cast<int>(int64_t{out_w} * shown_h / shown_w);
  } else {
    h = out_h;
    w = static_cast<int>(int64_t{out_h} * shown_w / shown_h);
  }
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

FramePixel PixelUnder(const PixelRect& rect, int frame_w, int frame_h, int out_x, int out_y) {
  if (rect.w <= 0 || rect.h <= 0 || frame_w <= 0 || frame_h <= 0) return {};
  // Floor division, so points left of or above the frame clamp to 0.
  auto cell = [](int64_t offset, int64_t frame, int64_t span) {
    const int64_t scaled = offset * frame;
    return scaled >= 0 ? scaled / span : -1;
  };
  const int64_t x = cell(out_x - rect.x, frame_w, rect.w);
  const int64_t y = cell(out_y - rect.y, frame_h, rect.h);
  return {static_cast<int>(std::clamp<int64_t>(x, 0, frame_w - 1)),
          static_cast<int>(std::clamp<int64_t>(y, 0, frame_h - 1))};
}

}  // namespace platform
