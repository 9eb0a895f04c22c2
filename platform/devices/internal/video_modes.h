// Internal to platform/: the video modes the card offers.
#pragma once
#include <cstdint>
#include <span>

namespace platform {

struct VideoMode {
  uint16_t number;          // BIOS mode (< 100h) or VESA mode number
  uint16_t width;           // pixels, or text columns
  uint16_t height;          // pixels, or text rows
  uint16_t bytes_per_line;  // graphics modes: one byte per pixel
  bool graphics;
  uint8_t char_height;  // character cell of the BIOS font
};

// BIOS text modes 0..3 and 7, mode 13h, then the VESA 256-colour modes.
std::span<const VideoMode> VideoModes();
// nullptr for a number the card does not know.
const VideoMode* FindVideoMode(uint16_t number);

inline bool IsVesaMode(const VideoMode& mode) { return mode.number >= 0x100; }
inline uint32_t PageBytes(const VideoMode& mode) {
  return uint32_t{mode.bytes_per_line} * mode.height;
}

}  // namespace platform
