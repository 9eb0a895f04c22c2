// What the reader's screens look like to a scenario: the face colours of its
// windows at pixels no text reaches, and frame comparison.
#pragma once
#include <cstdint>

#include "platform/host/png_file.h"
#include "tests/support/reader_scenario.h"

namespace e2e {

// 6-bit DAC components as a shot shows them (times 4).
constexpr uint32_t Rgb6(uint32_t r, uint32_t g, uint32_t b) {
  return (r * 4) << 16 | (g * 4) << 8 | (b * 4);
}

constexpr uint32_t kMainFace = Rgb6(13, 33, 33);
constexpr uint32_t kMainDarkEdge = Rgb6(0, 18, 18);  // 13 + 15 - 30 clamped, 33 + 15 - 30
constexpr uint32_t kSectionFace = Rgb6(33, 33, 33);
constexpr uint32_t kSectionDarkEdge = Rgb6(18, 18, 18);
constexpr uint32_t kOptionsFace = Rgb6(20, 20, 20);
constexpr uint32_t kPageFace = Rgb6(20, 20, 20);
constexpr uint32_t kTextWhite = Rgb6(63, 63, 63);
constexpr uint32_t kTextRed = Rgb6(63, 0, 0);

// Column 3 of a window at (0, 0) lies between its light edge and its
// buttons: it shows the window's face.
inline bool MainMenuShown(const platform::Frame& f) {
  return fixtures::PixelAt(f, 3, 40) == kMainFace;
}
inline bool SectionMenuShown(const platform::Frame& f) {
  return fixtures::PixelAt(f, 3, 40) == kSectionFace;
}
// The options menu at (500, 0) beside a page in the article window.
inline bool ArticleShown(const platform::Frame& f) {
  return fixtures::PixelAt(f, 503, 40) == kOptionsFace &&
         fixtures::PixelAt(f, 470, 470) == kPageFace;
}

inline bool SameFrame(const platform::Frame& a, const platform::Frame& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// Pixels of colour `rgb` in the rectangle [x1, x2) x [y1, y2).
inline int CountColour(const platform::Frame& f, int x1, int y1, int x2, int y2, uint32_t rgb) {
  int n = 0;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) n += fixtures::PixelAt(f, x, y) == rgb ? 1 : 0;
  }
  return n;
}

}  // namespace e2e
