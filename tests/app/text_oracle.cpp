/*
 * Turns an 8-bit test picture into RGB through a fixed palette, then compares it with the stored
 * golden PNG of the given name, or writes that PNG when the environment asks for an update. Both
 * ways start from the same converted frame, so a palette change alters what the goldens are
 * compared with.
 */
#include "tests/app/text_oracle.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/png_file.h"

namespace text_test {
namespace {

// Background white, shadow grey, other colours dark and spread over the hues.
void TestColour(uint8_t index, uint8_t* rgb) {
  if (index == 0) {
    rgb[0] = rgb[1] = rgb[2] = 255;
  } else if (index == kShadow) {
    rgb[0] = rgb[1] = rgb[2] = 150;
  } else {
    // The moduli keep every channel below 170, and green below 120, so no index here can come out
    // as the white or the grey: 227 gives (9, 103, 127).
    rgb[0] = static_cast<uint8_t>(index * 67 % 160);
    rgb[1] = static_cast<uint8_t>(index * 29 % 120);
    rgb[2] = static_cast<uint8_t>(index * 41 % 170);
  }
}

}  // namespace

void ExpectGolden(const gfx_test::Canvas& picture, const std::string& name) {
  platform::Frame frame;
  frame.width = picture.Width;
  frame.height = picture.Height;
  frame.rgb.resize(size_t{picture.Width} * picture.Height * 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    TestColour(picture.pixels[i], &frame.rgb[i * 3]);

  const std::string path = std::string(VZ_SOURCE_DIR) + "/tests/app/golden/" + name + ".png";
  std::string error;
  const char* update = std::getenv("VZ_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(platform::WritePngFile(path, frame, error)) << error;
    return;
  }
  platform::Frame golden;
  ASSERT_TRUE(platform::ReadPngFile(path, golden, error)) << error;
  ASSERT_EQ(golden.width, frame.width) << name;
  ASSERT_EQ(golden.height, frame.height) << name;
  size_t differing = 0;
  for (size_t i = 0; i < frame.rgb.size(); i += 3)
    differing += golden.rgb[i] != frame.rgb[i] || golden.rgb[i + 1] != frame.rgb[i + 1] ||
                 golden.rgb[i + 2] != frame.rgb[i + 2];
  EXPECT_EQ(differing, 0u) << name << ": pixels differ from " << path;
}

}  // namespace text_test
