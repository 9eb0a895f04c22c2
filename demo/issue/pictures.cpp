#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

constexpr uint16_t kWidth = 460;
constexpr uint16_t kHeight = 420;
constexpr int kHorizon = 250;

// Palette ranges of the background.
constexpr uint8_t kWhite = 1, kBlack = 2;
constexpr uint8_t kSky = 16;        // 64 shades, deep blue to magenta
constexpr uint8_t kSun = 80;        // 32 shades, red to yellow
constexpr uint8_t kMountain = 112;  // 32 shades of violet
constexpr uint8_t kGround = 144;    // 48 shades of dark teal
constexpr uint8_t kGrid = 192;      // 32 shades of cyan

void SetColour(Picture& p, int index, double r, double g, double b) {
  p.palette[index * 3 + 0] = static_cast<uint8_t>(std::lround(r * 252));
  p.palette[index * 3 + 1] = static_cast<uint8_t>(std::lround(g * 252));
  p.palette[index * 3 + 2] = static_cast<uint8_t>(std::lround(b * 252));
}

void Ramp(Picture& p, int first, int count, const double from[3], const double to[3]) {
  for (int i = 0; i < count; ++i) {
    const double t = count > 1 ? double(i) / (count - 1) : 0.0;
    SetColour(p, first + i, from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
              from[2] + (to[2] - from[2]) * t);
  }
}

// A deterministic ridge line from a few summed sines.
int RidgeHeight(int x) {
  const double v =
      60 + 28 * std::sin(x * 0.021) + 17 * std::sin(x * 0.057 + 1.3) + 7 * std::sin(x * 0.13 + 0.4);
  return static_cast<int>(v);
}

}  // namespace

Picture DrawBackground() {
  Picture p;
  p.width = kWidth;
  p.height = kHeight;
  p.pixels.assign(size_t{kWidth} * kHeight, kSky);
  SetColour(p, kWhite, 1, 1, 1);
  SetColour(p, kBlack, 0, 0, 0);
  // The reader draws the selected menu entry in entry 255 on its grey menu
  // face: a warm light yellow reads there (entry 0, the titles, stays black).
  SetColour(p, 255, 1.0, 0.92, 0.45);
  const double sky_top[3] = {0.02, 0.02, 0.18}, sky_low[3] = {0.55, 0.12, 0.45};
  const double sun_top[3] = {1.0, 0.85, 0.2}, sun_low[3] = {0.95, 0.2, 0.35};
  const double hill_far[3] = {0.18, 0.06, 0.30}, hill_near[3] = {0.32, 0.10, 0.42};
  const double ground_far[3] = {0.02, 0.10, 0.14}, ground_near[3] = {0.0, 0.02, 0.05};
  const double grid_far[3] = {0.2, 0.4, 0.6}, grid_near[3] = {0.3, 1.0, 1.0};
  Ramp(p, kSky, 64, sky_top, sky_low);
  Ramp(p, kSun, 32, sun_top, sun_low);
  Ramp(p, kMountain, 32, hill_far, hill_near);
  Ramp(p, kGround, 48, ground_far, ground_near);
  Ramp(p, kGrid, 32, grid_far, grid_near);

  const int sun_x = kWidth / 2, sun_y = kHorizon - 40, sun_r = 70;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t c;
      if (y < kHorizon) {
        c = static_cast<uint8_t>(kSky + y * 63 / kHorizon);
        const int dx = x - sun_x, dy = y - sun_y;
        // The sun, cut by horizontal bands that widen towards the horizon.
        if (dx * dx + dy * dy <= sun_r * sun_r && !(dy > 5 && (dy % 14) < dy / 10)) {
          c = static_cast<uint8_t>(kSun + (dy + sun_r) * 31 / (2 * sun_r));
        }
        if (y > kHorizon - RidgeHeight(x)) {
          const int shade = std::clamp((y - (kHorizon - 90)) * 31 / 90, 0, 31);
          c = static_cast<uint8_t>(kMountain + shade);
        }
        // Stars: a hash of the position, sparse and only high in the sky.
        const uint32_t hash = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
        if (y < 150 && hash % 997 == 0) c = kWhite;
      } else {
        const int depth = y - kHorizon;  // 0 at the horizon
        c = static_cast<uint8_t>(kGround + depth * 47 / (kHeight - kHorizon));
        // Perspective grid: rows closer together near the horizon, columns
        // converging on the vanishing point.
        auto distance = [](int d) { return 2000.0 / (d + 8); };
        const double z = distance(depth);
        const double world_x = (x - kWidth / 2) * z / 200.0;
        // A row line where the distance crosses a multiple of the grid step
        // between this screen row and the next.
        const bool row_line = std::floor(z / 6.0) != std::floor(distance(depth + 1) / 6.0);
        const bool column_line = std::fabs(std::remainder(world_x, 8.0)) < 0.25 + z / 400.0;
        if (row_line || column_line) {
          c = static_cast<uint8_t>(kGrid + depth * 31 / (kHeight - kHorizon));
        }
      }
      p.pixels[size_t{kWidth} * y + x] = c;
    }
  }
  return p;
}

Picture DrawPointer() {
  // An arrow 12 pixels wide and 19 high: '#' outline, '.' fill.
  static const char* const kRows[] = {
      "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ",
      "#....#      ", "#.....#     ", "#......#    ", "#.......#   ", "#........#  ",
      "#.........# ", "#......#####", "#...#..#    ", "#..# #..#   ", "#.#  #..#   ",
      "##    #..#  ", "#     #..#  ", "       #..# ", "        ##  ",
  };
  Picture p;
  p.width = 12;
  p.height = 19;
  for (const char* row : kRows) {
    for (int x = 0; x < p.width; ++x) {
      p.pixels.push_back(row[x] == '#' ? kBlack : row[x] == '.' ? kWhite : 0);
    }
  }
  SetColour(p, kWhite, 1, 1, 1);
  SetColour(p, kBlack, 0, 0, 0);
  return p;
}

}  // namespace demo
