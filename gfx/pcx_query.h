// The PCX header query: a picture's size and kind before an image is made
// for it.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace gfx {

struct PcxInfo {
  uint8_t Version;       // header version
  uint8_t BitsPerPixel;  // header bits per pixel
  uint16_t PcxWidth;     // Xmax - Xmin + 1, 16-bit
  uint16_t PcxHeight;    // Ymax - Ymin + 1, 16-bit
  bool HasPalette;       // a palette block ends the file, or 2 or 4 bits per pixel
};

// Reads the header of any PCX version and sets GraphError: 0, 3 (less than
// the record's 7 bytes of heap free), 5 (cannot open) or 6 (manufacturer
// byte not 10, or shorter than a header). Caller data, when given, is copied
// back from the header. Nothing on failure.
std::optional<PcxInfo> QueryPcx(std::string_view file_name, uint8_t* caller_data);

}  // namespace gfx
