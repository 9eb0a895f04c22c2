/*
 * Converts between pixel buffers in memory and PNG files through libpng, in two ways. The RGB
 * writer drives libpng's row-by-row interface on a stream it opens itself, while the other three
 * functions hand a path and a whole buffer to the simplified png_image interface. Buffers are
 * packed top row first with no padding between rows. The functions share no state, and each
 * reports failure by returning false with a message in the error argument.
 */
#include "platform/host/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// The result of fclose is dropped here, so a writer that must know its bytes went out has to flush
// before the File goes.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool WritePngFile(const std::string& path, const Frame& frame, std::string& error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info covers both failed allocations, since it is also null when png is.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = path + ": out of memory";
    return false;
  }
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the writing.
  errno = 0;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // A failed write leaves the system's reason (a full disk) in errno.
    error = path + ": " + (errno != 0 ? std::strerror(errno) : "write error");
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    // The size_t cast keeps the offset from overflowing int. With a width of 640, row 2 starts at
    // byte 2 * 640 * 3 = 3840.
    png_write_row(png, frame.rgb.data() + size_t(y) * frame.width * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Bytes may still sit in the stdio buffer, so a full disk can first show up here.
  if (std::fflush(file.get()) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ReadPngFile(const std::string& path, Frame& frame, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + ": " + image.message;
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which counts its channels: 2 x 2 pixels take 12
  // bytes as RGB.
  image.format = PNG_FORMAT_RGB;
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  frame.rgb.resize(PNG_IMAGE_SIZE(image));
  // From here a failure leaves the frame already resized, so its contents count only when the
  // result is true.
  if (!png_image_finish_read(&image, nullptr, frame.rgb.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool WritePngFileRgba(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgba, std::string& error) {
  // For example, 2 x 3 pixels need exactly 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) {
    error = path + ": the pixels do not match the size";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    return false;
  }
  return true;
}

bool ReadPngFileRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    // The message is libpng's text alone, without the path.
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace platform
