// PNG files of RGB frames: the machine's screenshots, the tools' pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frame.h"

namespace platform {

// Writes an 8-bit RGB PNG; on failure returns false with a message in `error`.
bool WritePngFile(const std::string& path, const Frame& frame, std::string& error);

// Reads any PNG as 8-bit RGB (tests and tools compare shots with it).
bool ReadPngFile(const std::string& path, Frame& frame, std::string& error);

// Writes an 8-bit RGBA PNG of width x height pixels, four bytes each.
bool WritePngFileRgba(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgba, std::string& error);

// Reads any PNG as 8-bit red, green, blue and alpha, four bytes a pixel
// (the issue builder's pictures, whose transparency matters).
bool ReadPngFileRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error);

}  // namespace platform
