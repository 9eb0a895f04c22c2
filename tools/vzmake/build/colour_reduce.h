// Reduction of a true-colour picture to the palette entries a background
// may use, and mapping of a picture onto an existing palette.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vzmake {

using Rgb = std::array<uint8_t, 3>;

// A palette of 256 8-bit colours and the entries free for a picture.
struct IndexedPicture {
  std::vector<uint8_t> pixels;
  std::array<uint8_t, 768> palette{};
};

// Reduces `rgb` (3 bytes a pixel) by median cut to the entries `free`
// lists (at most that many colours; exact when the picture has no more),
// the same input giving the same output. Other entries are left 0.
IndexedPicture ReduceColours(std::span<const uint8_t> rgb, std::span<const uint8_t> free);

// The entry of `palette` among `candidates` nearest to a colour.
uint8_t NearestEntry(const Rgb& colour, const std::array<uint8_t, 768>& palette,
                     std::span<const uint8_t> candidates);

}  // namespace vzmake
