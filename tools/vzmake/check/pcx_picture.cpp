/*
 * Decodes a PCX image held in memory into rows of palette indexes. The header is judged first,
 * then the palette block is cut off the end, and what lies between is run through a line decoder
 * row by row. A failure at any step gives no picture, only a reason.
 */
#include "tools/vzmake/check/pcx_picture.h"

#include <algorithm>

#include "gfx/pcx_codec.h"
#include "gfx/pcx_header.h"

namespace vzmake {

std::optional<Picture> DecodePcx(std::span<const uint8_t> bytes, std::string& error) {
  using namespace gfx;
  if (bytes.size() < PcxHeaderBytes) {
    error = "not a PCX picture: " + std::to_string(bytes.size()) + " bytes, shorter than a header";
    return std::nullopt;
  }
  const PcxHeader h = ParsePcxHeader(bytes.first<PcxHeaderBytes>());
  if (h.Manufacturer != PcxManufacturer) {
    error = "not a PCX picture (first byte " + std::to_string(h.Manufacturer) + ", not 10)";
    return std::nullopt;
  }
  if (h.Version != PcxVersion || h.Encoding != PcxRunLength || h.BitsPerPixel != 8) {
    error = "PCX version " + std::to_string(h.Version) + ", encoding " +
            std::to_string(h.Encoding) + ", " + std::to_string(h.BitsPerPixel) +
            " bits per pixel; the reader loads only version 5, run-length, 8 bits";
    return std::nullopt;
  }
  // Rules out a width or height below 1: both bounds are inclusive, so Xmin 0 and Xmax 319 make
  // 320 pixels.
  if (h.Xmax < h.Xmin || h.Ymax < h.Ymin) {
    error = "PCX header gives an empty picture (Xmax below Xmin or Ymax below Ymin)";
    return std::nullopt;
  }
  Picture picture;
  picture.width = h.Xmax - h.Xmin + 1;
  picture.height = h.Ymax - h.Ymin + 1;
  picture.top = h.Ymin;
  // Each row is copied from a buffer of BytesPerLine bytes, so a shorter one would be read past
  // its end.
  if (h.BytesPerLine < picture.width) {
    error = "PCX header gives " + std::to_string(h.BytesPerLine) + " bytes per line for " +
            std::to_string(picture.width) + " pixels";
    return std::nullopt;
  }
  size_t data_end = bytes.size();
  // Asking for room for the header as well keeps data_end from falling below PcxHeaderBytes, which
  // would wrap the length of the data span.
  if (bytes.size() >= PcxHeaderBytes + PcxPaletteBlockBytes &&
      bytes[bytes.size() - PcxPaletteBlockBytes] == PcxPaletteMarker) {
    data_end -= PcxPaletteBlockBytes;
    std::array<uint8_t, 768> palette{};
    std::copy_n(bytes.end() - 768, 768, palette.begin());
    picture.palette = palette;
  }
  std::vector<uint8_t> line(h.BytesPerLine);
  PcxLineDecoder decoder(line);
  std::span<const uint8_t> data = bytes.subspan(PcxHeaderBytes, data_end - PcxHeaderBytes);
  // A run codes at most 63 pixels in 2 bytes: a header promising more than
  // the data can hold fails below, so it must not size the buffer first.
  picture.pixels.reserve(
      std::min(static_cast<size_t>(picture.width) * picture.height, data.size() * 32 + 64));
  for (int row = 0; row < picture.height; ++row) {
    decoder.StartLine();
    // Feed tells how many bytes it took, and the next row starts after them.
    data = data.subspan(decoder.Feed(data));
    if (!decoder.LineFull()) {
      error = "picture data ends in row " + std::to_string(row + 1) + " of " +
              std::to_string(picture.height) + ": the file is truncated";
      return std::nullopt;
    }
    // Padding is left behind: with 322 bytes per line and 321 pixels, the last byte is dropped.
    picture.pixels.insert(picture.pixels.end(), line.begin(), line.begin() + picture.width);
  }
  return picture;
}

}  // namespace vzmake
