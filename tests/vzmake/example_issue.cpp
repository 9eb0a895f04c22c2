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

void WriteExamplePictures(const fs::path& dir) {
  std::string error;
  std::vector<uint8_t> background;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      background.insert(background.end(),
                        {static_cast<uint8_t>(x * 255 / 199), static_cast<uint8_t>(y * 255 / 149),
                         static_cast<uint8_t>((x + y) * 255 / 348), 255});
    }
  }
  ASSERT_TRUE(
      platform::WritePngFileRgba((dir / "background.png").string(), 200, 150, background, error))
      << error;
  std::vector<uint8_t> pointer;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x <= y && x + y / 2 < 14;
      const bool edge = inside && (x == 0 || x == y || x + y / 2 == 13 || y == 15);
      const uint8_t level = edge ? 0 : 255;
      pointer.insert(pointer.end(), {level, level, level, static_cast<uint8_t>(inside ? 255 : 0)});
    }
  }
  ASSERT_TRUE(platform::WritePngFileRgba((dir / "pointer.png").string(), 12, 16, pointer, error))
      << error;
}

void WriteExampleSources(const fs::path& dir) {
  fs::copy(fs::path(VZ_SOURCE_DIR) / "docs/example-issue", dir, fs::copy_options::recursive);
  WriteExamplePictures(dir);
}

}  // namespace vzmake_tests
