// The documented example issue's sources in a fresh directory; its
// background and pointer are PNG files drawn here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace vzmake_tests {

// A 200 x 150 background of smooth gradients (far more than 229 colours)
// and a 12 x 16 arrow with a transparent surround, four bytes a pixel.
constexpr int ExampleBackgroundWidth = 200, ExampleBackgroundHeight = 150;
constexpr int ExamplePointerWidth = 12, ExamplePointerHeight = 16;
std::vector<uint8_t> ExampleBackgroundRgba();
std::vector<uint8_t> ExamplePointerRgba();

// The two as background.png and pointer.png in `dir` (docs/example-issue
// keeps them so).
void WriteExamplePictures(const std::filesystem::path& dir);

// Copies docs/example-issue/ into `dir`.
void WriteExampleSources(const std::filesystem::path& dir);

void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace vzmake_tests
