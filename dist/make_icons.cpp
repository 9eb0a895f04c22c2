// make_icons DIR: draws the reader's icon from the demo issue's own art, a
// square of its night landscape (the banded sun over the ridges and the
// grid) with its mouse pointer on top, and writes it as
// DIR/SIZExSIZE/vzine.png for each size a desktop's icon theme asks for.
//
// The icon is drawn once at 1024 pixels and reduced to each size by area
// averaging, so that the small sizes keep the pointer's outline as a shade
// instead of losing whole rows of it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/issue/pictures.h"
#include "platform/host/png_file.h"

namespace {

constexpr int kMaster = 1024;
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The landscape's square: from (120, 110), 220 pixels a side, the sun and the
// horizon inside it.
constexpr int kCropX = 120, kCropY = 110, kCrop = 220;
// The 12 x 19 pointer at 24 times its size, its tip just left of the centre.
constexpr int kPointerScale = 24, kTipX = 470, kTipY = 330;
constexpr int kCornerRadius = 150;

// Red, green, blue and alpha, premultiplied, 0 to 1.
struct Pixel {
  float r = 0, g = 0, b = 0, a = 0;
};

Pixel Colour(const demo::Picture& picture, uint8_t index) {
  return {picture.palette[index * 3 + 0] / 255.0f, picture.palette[index * 3 + 1] / 255.0f,
          picture.palette[index * 3 + 2] / 255.0f, 1.0f};
}

bool InsideRoundedSquare(int x, int y) {
  const int cx = std::clamp(x, kCornerRadius, kMaster - 1 - kCornerRadius);
  const int cy = std::clamp(y, kCornerRadius, kMaster - 1 - kCornerRadius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= kCornerRadius * kCornerRadius;
}

std::vector<Pixel> DrawMaster() {
  const demo::Picture background = demo::DrawBackground();
  const demo::Picture pointer = demo::DrawPointer();
  std::vector<Pixel> master(size_t{kMaster} * kMaster);
  for (int y = 0; y < kMaster; ++y) {
    for (int x = 0; x < kMaster; ++x) {
      if (!InsideRoundedSquare(x, y)) continue;
      const int bx = kCropX + x * kCrop / kMaster, by = kCropY + y * kCrop / kMaster;
      Pixel pixel = Colour(background, background.pixels[size_t{background.width} * by + bx]);
      if (x >= kTipX && y >= kTipY) {
        const int px = (x - kTipX) / kPointerScale, py = (y - kTipY) / kPointerScale;
        if (px < pointer.width && py < pointer.height) {
          const uint8_t index = pointer.pixels[size_t{pointer.width} * py + px];
          if (index != 0) pixel = Colour(pointer, index);  // 0 is transparent
        }
      }
      master[size_t{kMaster} * y + x] = pixel;
    }
  }
  return master;
}

// One axis of an area reduction from `from` to `to` samples: each output
// sample is the mean of the input it covers, partly covered samples weighed
// by the part. The strides step along the axis, the line steps across it.
std::vector<Pixel> Reduce(const std::vector<Pixel>& in, int from, int to, int lines,
                          size_t in_stride, size_t in_line, size_t out_stride, size_t out_line) {
  std::vector<Pixel> out(size_t(to) * lines);
  const double step = double(from) / to;
  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i < to; ++i) {
      const double begin = i * step, end = begin + step;
      Pixel sum;
      for (int j = int(begin); j < from && j < end; ++j) {
        const float weight = float((std::min(end, j + 1.0) - std::max(begin, double(j))) / step);
        const Pixel& p = in[line * in_line + j * in_stride];
        sum.r += p.r * weight;
        sum.g += p.g * weight;
        sum.b += p.b * weight;
        sum.a += p.a * weight;
      }
      out[line * out_line + i * out_stride] = sum;
    }
  }
  return out;
}

std::vector<uint8_t> Scaled(const std::vector<Pixel>& master, int size) {
  // Rows first (kMaster rows of `size`), then columns.
  const std::vector<Pixel> rows = Reduce(master, kMaster, size, kMaster, 1, kMaster, 1, size);
  const std::vector<Pixel> square = Reduce(rows, kMaster, size, size, size, 1, size, 1);
  std::vector<uint8_t> rgba;
  rgba.reserve(square.size() * 4);
  auto byte = [](float v) {
    return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
  };
  for (const Pixel& p : square) {
    const float a = p.a > 0 ? p.a : 1.0f;
    rgba.insert(rgba.end(), {byte(p.r / a), byte(p.g / a), byte(p.b / a), byte(p.a)});
  }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons DIR\n");
    return 2;
  }
  const std::vector<Pixel> master = DrawMaster();
  for (int size : kSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / name;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    if (ec || !platform::WritePngFileRgba((dir / "vzine.png").string(), size, size,
                                          Scaled(master, size), error)) {
      std::fprintf(stderr, "make_icons: %s: %s\n", (dir / "vzine.png").c_str(),
                   ec ? ec.message().c_str() : error.c_str());
      return 1;
    }
  }
  return 0;
}
