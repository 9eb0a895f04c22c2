// Internal to platform/: the picture the card shows, as 8-bit RGB.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/host/frame.h"

namespace platform {

class VideoCard;

// Text modes show a black 640 x 400 picture: the text itself goes to
// standard output.
constexpr int TextFrameWidth = 640;
constexpr int TextFrameHeight = 400;

// The visible page of the current mode (from the display start, wrapping at
// the end of video memory) through the DAC mask and palette, each 6-bit
// component multiplied by 4.
void ComposeFrame(const VideoCard& card, Frame& frame);

// Tells whether what the card shows differs from the last call: the mode, the
// display start, the DAC and mask, or a byte of the visible page.
class FrameWatcher {
 public:
  bool Changed(const VideoCard& card);
  void Forget() { valid_ = false; }

 private:
  bool valid_ = false;
  uint16_t mode_ = 0;
  uint32_t start_ = 0;
  std::array<uint8_t, 769> palette_{};  // 768 DAC bytes, then the mask
  std::vector<uint8_t> page_;           // the visible bytes
  std::vector<uint8_t> scratch_;
};

}  // namespace platform
