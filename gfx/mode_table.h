// The toolkit's mode table: the sizes behind each mode index of Screen's
// constructor, and the VESA mode list for the indices that have a driver.
#pragma once
#include <array>
#include <cstdint>

namespace gfx {

struct ModeSize {
  uint16_t width;
  uint16_t height;
};

constexpr std::array<ModeSize, 15> kModeSizes = {{
    {320, 200},
    {640, 400},
    {640, 480},
    {800, 600},
    {1024, 768},
    {1280, 1024},
    {320, 240},
    {320, 400},
    {320, 480},
    {360, 240},
    {360, 360},
    {360, 480},
    {376, 282},
    {376, 308},
    {376, 564},
}};

// Mode numbers of indices 0..5; the sizes from index 6 on have no driver.
constexpr std::array<uint16_t, 6> kVesaModes = {0x13, 0x100, 0x101, 0x103, 0x105, 0x107};

// The value that marks an empty entry in the toolkit's mode lists.
constexpr uint16_t kEmptyModeEntry = 3;

constexpr uint16_t kMode13h = 0x13;

}  // namespace gfx
