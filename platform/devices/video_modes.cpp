/*
 * Holds the fixed table of video modes and looks them up by number. The table lives as long as the
 * program, so callers may keep pointers to its entries.
 */
#include "platform/devices/internal/video_modes.h"

#include <array>

namespace platform {

namespace {

constexpr std::array<VideoMode, 11> Modes{{
    {0x00, 40, 25, 0, false, 16},
    {0x01, 40, 25, 0, false, 16},
    {0x02, 80, 25, 0, false, 16},
    {0x03, 80, 25, 0, false, 16},
    {0x07, 80, 25, 0, false, 16},
    {0x13, 320, 200, 320, true, 8},
    {0x100, 640, 400, 640, true, 16},
    {0x101, 640, 480, 640, true, 16},
    {0x103, 800, 600, 800, true, 16},
    {0x105, 1024, 768, 1024, true, 16},
    {0x107, 1280, 1024, 1280, true, 16},
}};

}  // namespace

std::span<const VideoMode> VideoModes() { return Modes; }

// Returns nullptr for an unknown number, which callers must check before use.
const VideoMode* FindVideoMode(uint16_t number) {
  for (const VideoMode& mode : Modes) {
    if (mode.number == number) return &mode;
  }
  return nullptr;
}

}  // namespace platform
