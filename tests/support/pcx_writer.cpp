/*
 * Makes PCX files in memory in two ways. TestPcx sends a generated picture through the encoder,
 * while AssemblePcx joins header, data and palette without checking that they agree, which is what
 * lets it build broken files.
 */
#include "tests/support/pcx_writer.h"

#include "gfx/pcx_codec.h"

namespace fixtures {

std::vector<uint8_t> TestPaletteRgb8() {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[i * 3 + 0] = static_cast<uint8_t>(i);
    palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
    palette[i * 3 + 2] = static_cast<uint8_t>((i * 7) & 255);
  }
  return palette;
}

std::vector<uint8_t> TestPicture(uint16_t w, uint16_t h) {
  // The product is taken in size_t, since 65535 x 65535 does not fit an int.
  std::vector<uint8_t> pixels(std::size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) pixels[y * w + x] = static_cast<uint8_t>(x + 3 * y);
  }
  return pixels;
}

std::vector<uint8_t> AssemblePcx(const gfx::PcxHeader& header, const std::vector<uint8_t>& data,
                                 const std::vector<uint8_t>* palette_rgb8) {
  const gfx::PcxHeaderBytesArray head = gfx::SerializePcxHeader(header);
  std::vector<uint8_t> file(head.begin(), head.end());
  file.insert(file.end(), data.begin(), data.end());
  if (palette_rgb8 != nullptr) {
    file.push_back(gfx::PcxPaletteMarker);
    // The palette is copied at whatever length it has, so a short one yields a truncated block.
    file.insert(file.end(), palette_rgb8->begin(), palette_rgb8->end());
  }
  return file;
}

std::vector<uint8_t> TestPcx(uint16_t w, uint16_t h, bool with_palette) {
  const std::vector<uint8_t> palette = with_palette ? TestPaletteRgb8() : std::vector<uint8_t>{};
  return gfx::EncodePcx(w, h, TestPicture(w, h), palette);
}

}  // namespace fixtures
