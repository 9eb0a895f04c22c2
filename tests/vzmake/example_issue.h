// The documented example issue's sources in a fresh directory, with a
// background and a pointer drawn here as PNG files.
#pragma once
#include <filesystem>
#include <string>

#include "tests/support/program_run.h"

namespace vzmake_tests {

// A 200 x 150 background of smooth gradients (far more than 229 colours)
// and a 12 x 16 arrow with a transparent surround.
void WriteExamplePictures(const std::filesystem::path& dir);

// Copies docs/example-issue/ into `dir` and adds the pictures.
void WriteExampleSources(const std::filesystem::path& dir);

void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace vzmake_tests
