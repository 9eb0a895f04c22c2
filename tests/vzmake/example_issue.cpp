/*
 * Draws two pictures pixel by pixel as RGBA bytes, saves them as PNG files, and copies the
 * documented sources for tests to build. The pixels are computed from their coordinates alone, so
 * each run gives the same ones. WriteExampleSources does not draw: it takes the pictures as
 * docs/example-issue holds them.
 */
#include "tests/vzmake/example_issue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/host/png_file.h"

namespace vzmake_tests {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> ExampleBackgroundRgba() {
  std::vector<uint8_t> background;
  for (int y = 0; y < ExampleBackgroundHeight; ++y) {
    for (int x = 0; x < ExampleBackgroundWidth; ++x) {
      // The divisors are the largest x, y and x + y (199, 149, 348), so each channel runs from 0
      // to 255; they must follow the size constants.
      background.insert(background.end(),
                        {static_cast<uint8_t>(x * 255 / 199), static_cast<uint8_t>(y * 255 / 149),
                         static_cast<uint8_t>((x + y) * 255 / 348), 255});
    }
  }
  return background;
}

std::vector<uint8_t> ExamplePointerRgba() {
  std::vector<uint8_t> pointer;
  for (int y = 0; y < ExamplePointerHeight; ++y) {
    for (int x = 0; x < ExamplePointerWidth; ++x) {
      // Row 9 is the widest with x from 0 to 9; row 15 has 0 to 6.
      const bool inside = x <= y && x + y / 2 < 14;
      const bool edge = inside && (x == 0 || x == y || x + y / 2 == 13 || y == 15);
      const uint8_t level = edge ? 0 : 255;
      pointer.insert(pointer.end(), {level, level, level, static_cast<uint8_t>(inside ? 255 : 0)});
    }
  }
  return pointer;
}

void WriteExamplePictures(const fs::path& dir) {
  std::string error;
  ASSERT_TRUE(platform::WritePngFileRgba((dir / "background.png").string(), ExampleBackgroundWidth,
                                         ExampleBackgroundHeight, ExampleBackgroundRgba(), error))
      << error;
  ASSERT_TRUE(platform::WritePngFileRgba((dir / "pointer.png").string(), ExamplePointerWidth,
                                         ExamplePointerHeight, ExamplePointerRgba(), error))
      << error;
}

void WriteExampleSources(const fs::path& dir) {
  // Without `recursive` the articles' directory would stay behind.
  fs::copy(fs::path(VZ_SOURCE_DIR) / "docs/example-issue", dir, fs::copy_options::recursive);
}

}  // namespace vzmake_tests
