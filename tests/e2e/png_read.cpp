/*
 * Decodes a PNG file into tightly packed RGB rows with libpng's simplified read API.
 */
#include "png_read.h"

#include <png.h>

namespace e2e {

bool ReadPng(const std::string& path, RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // Set after the begin call, which stores the file's own format here; the finish call then
  // converts to 8-bit RGB.
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  const bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

}  // namespace e2e
