// PCX fixtures for tests: well-formed pictures through the toolkit's own
// encoder, and raw assembly of header, data and palette block for files
// that are malformed on purpose.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/pcx_header.h"

namespace fixtures {

// 768 bytes of 8-bit r, g, b: entry i is (i, 255 - i, (i * 7) & 255).
std::vector<uint8_t> TestPaletteRgb8();

// w x h pixels, pixel (x, y) = (x + 3y) mod 256.
std::vector<uint8_t> TestPicture(uint16_t w, uint16_t h);

// A file as given: the 128 header bytes, `data` as it stands, then, when a
// palette is given, the marker 12 and its 768 bytes.
std::vector<uint8_t> AssemblePcx(const gfx::PcxHeader& header, const std::vector<uint8_t>& data,
                                 const std::vector<uint8_t>* palette_rgb8 = nullptr);

// A valid 8-bit run-length file of TestPicture(w, h) with TestPaletteRgb8.
std::vector<uint8_t> TestPcx(uint16_t w, uint16_t h, bool with_palette = true);

}  // namespace fixtures
