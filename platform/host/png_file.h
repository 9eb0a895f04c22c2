// Internal to platform/: PNG files of RGB frames (screenshots).
#pragma once
#include <string>

#include "platform/host/internal/display_frame.h"

namespace platform {

// Writes an 8-bit RGB PNG; on failure returns false with a message in `error`.
bool WritePngFile(const std::string& path, const Frame& frame, std::string& error);

// Reads any PNG as 8-bit RGB (tests and tools compare shots with it).
bool ReadPngFile(const std::string& path, Frame& frame, std::string& error);

}  // namespace platform
