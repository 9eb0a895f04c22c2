/*
 * Turns a source picture into palette indices and then into PCX bytes. The kind is told from the
 * first bytes, not from the file name; PCX sources keep their indices, while PNG pixels are
 * matched to palette entries the reader leaves alone. The background has to be loaded before a PNG
 * pointer, because the pointer borrows its palette. Loading reports a refusal in the findings and
 * returns nothing, so a picture that comes back has passed its size limits and can be encoded or
 * stored.
 */
#include "tools/vzmake/build/picture_source.h"

#include <algorithm>

#include "app/window_colours.h"
#include "gfx/pcx_codec.h"
#include "platform/host/png_file.h"
#include "tools/vzmake/build/colour_reduce.h"
#include "tools/vzmake/check/issue_files.h"
#include "tools/vzmake/check/picture_check.h"

namespace vzmake {
namespace {

enum class Kind { Png, Pcx, Other };

constexpr uint32_t kMaxPictureWidth = 640, kMaxPictureHeight = 480;

// The length is tested before the bytes are compared, so an empty or very short file is read no
// further than its end and becomes Other. A PCX file is known by its first byte alone, so a
// damaged one is only found out when it is decoded.
Kind KindOf(const std::vector<uint8_t>& bytes) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= 8 && std::equal(kPng, kPng + 8, bytes.begin())) return Kind::Png;
  if (!bytes.empty() && bytes[0] == 10) return Kind::Pcx;
  return Kind::Other;
}

std::optional<std::vector<uint8_t>> Read(const std::string& path, const std::string& name,
                                         Findings& findings, Kind& kind) {
  std::string error;
  auto bytes = ReadWholeFile(path, error);
  if (!bytes) {
    findings.Error(name, "cannot read the picture: " + error);
    return std::nullopt;
  }
  kind = KindOf(*bytes);
  if (kind == Kind::Other) {
    findings.Error(name, "neither a PNG nor a PCX picture");
    return std::nullopt;
  }
  // A PNG's size is in its header (IHDR, right after the signature): one
  // larger than the screen is refused before its pixels take any memory.
  if (kind == Kind::Png && bytes->size() >= 24) {
    // PNG numbers have the high byte first: 00 00 02 80 is 2 * 256 + 128 = 640. The width is at
    // 16, after the 8-byte signature and the chunk's 4-byte length and 4-byte type. A file too
    // short for both numbers is left to the decoder to refuse.
    const auto be32 = [&](size_t at) {
      return uint32_t{(*bytes)[at]} << 24 | uint32_t{(*bytes)[at + 1]} << 16 |
             uint32_t{(*bytes)[at + 2]} << 8 | (*bytes)[at + 3];
    };
    const uint32_t width = be32(16), height = be32(20);
    if (width > kMaxPictureWidth || height > kMaxPictureHeight) {
      findings.Error(name, "the PNG picture is " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels, larger than the " +
                               std::to_string(kMaxPictureWidth) + " x " +
                               std::to_string(kMaxPictureHeight) + " screen");
      return std::nullopt;
    }
  }
  return bytes;
}

bool ReadRgba(const std::string& path, const std::string& name, Findings& findings, int& width,
              int& height, std::vector<uint8_t>& rgba) {
  std::string error;
  if (!platform::ReadPngFileRgba(path, width, height, rgba, error)) {
    findings.Error(name, "cannot decode the PNG picture: " + error);
    return false;
  }
  return true;
}

std::optional<Picture> DecodePcxSource(const std::vector<uint8_t>& bytes, const std::string& name,
                                       Findings& findings) {
  std::string error;
  auto picture = DecodePcx(bytes, error);
  if (!picture) findings.Error(name, error);
  return picture;
}

// The reader's own colours in its entries: the text palette, then the main
// menu's buttons, page frame and window as the reader first sets them.
void PutReaderColours(std::array<uint8_t, 768>& palette) {
  static constexpr uint8_t kText[16][3] = {{0, 0, 0},  {0, 0, 33},  {0, 33, 0},   {0, 33, 33},
                                           {33, 0, 0}, {33, 0, 33}, {50, 37, 20}, {33, 33, 33},
                                           {0, 0, 0},  {0, 0, 63},  {0, 63, 0},   {0, 63, 63},
                                           {63, 0, 0}, {63, 0, 63}, {63, 63, 0},  {63, 63, 63}};
  // Levels run from 0 to 63 and palette bytes to 255, hence the factor 4: 63 becomes 252 and 50
  // becomes 200. The sixteen text colours fill entries 227 to 242.
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) palette[(227 + i) * 3 + c] = static_cast<uint8_t>(kText[i][c] * 4);
  }
  const app::Colour window{13, 33, 33};
  // Each shade is stepped from the one before it, so changing the window colour or one step also
  // moves the button colours derived from it.
  const app::Colour light = app::ColourStep(window, 15), dark = app::ColourStep(light, -30);
  const app::Colour button_light = app::ColourStep(dark, 25);
  const app::Colour button_dark = app::ColourStep(button_light, -30);
  const app::Colour frame{20, 20, 20};
  const app::Colour frame_light = app::ColourStep(frame, 10);
  // The order is that of the palette, from entry 243 to 251; the dark shade stands in both the
  // first and the last.
  const app::Colour set[9] = {dark,   button_light, button_dark,
                              frame,  frame_light,  app::ColourStep(frame_light, -20),
                              window, light,        dark};
  for (int i = 0; i < 9; ++i) {
    palette[(243 + i) * 3 + 0] = static_cast<uint8_t>(set[i].r * 4);
    palette[(243 + i) * 3 + 1] = static_cast<uint8_t>(set[i].g * 4);
    palette[(243 + i) * 3 + 2] = static_cast<uint8_t>(set[i].b * 4);
  }
}

}  // namespace

std::optional<Picture> LoadBackground(const std::string& path, const std::string& name,
                                      Findings& findings) {
  Kind kind;
  const auto bytes = Read(path, name, findings, kind);
  if (!bytes) return std::nullopt;
  std::optional<Picture> picture;
  if (kind == Kind::Pcx) {
    picture = DecodePcxSource(*bytes, name, findings);
    if (picture && !picture->palette) {
      findings.Error(name, "a PCX background needs its 256-colour palette block");
      return std::nullopt;
    }
  } else {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!ReadRgba(path, name, findings, width, height, rgba)) return std::nullopt;
    std::vector<uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    // The end pointer is exclusive, so red, green and blue are copied and alpha is dropped: a
    // transparent background pixel keeps whatever colour it has underneath.
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i + 3]);
    std::vector<uint8_t> free;
    // Entries 0 and 255 are left out along with the reserved ones, because their colours are fixed
    // below; a pixel reduced to one of them would change colour.
    for (int entry = 1; entry < 255; ++entry) {
      if (!IsReservedEntry(entry)) free.push_back(static_cast<uint8_t>(entry));
    }
    IndexedPicture reduced = ReduceColours(rgb, free);
    // Must follow the reduction, which makes the palette. The pixels use only free entries, so
    // overwriting the others does not alter the picture.
    PutReaderColours(reduced.palette);
    reduced.palette[0] = reduced.palette[1] = reduced.palette[2] = 0;  // titles: black
    std::fill_n(reduced.palette.begin() + 255 * 3, 3, 255);            // selection: white
    picture = Picture{width, height, 0, std::move(reduced.pixels), reduced.palette};
  }
  // Empty here only when the PCX could not be decoded, which has been reported already.
  if (!picture) return std::nullopt;
  // Stricter than the screen limit tested on a PNG's header: 640 - 90 leaves 550 columns and 480 -
  // 30 leaves 450 rows. Blank rows above a PCX picture count too, so 440 rows starting at row 20
  // make 460 and are refused.
  if (picture->width > BackgroundMaxWidth || picture->top + picture->height > BackgroundMaxHeight) {
    findings.Error(name, std::to_string(picture->width) + " x " +
                             std::to_string(picture->top + picture->height) +
                             " pixels: the background is drawn at (90, 30) and must fit in "
                             "550 x 450");
    return std::nullopt;
  }
  if (kind == Kind::Pcx) {
    // The same warnings the check gives on the finished issue.
    Findings own;
    CheckBackground(*bytes, name, own);
    findings.Append(own);
  }
  return picture;
}

// The two kinds part early: a PCX pointer is only decoded and measured, and the background's
// palette plays no part in it. A PNG pointer is measured before its pixels are matched, and is
// returned without a palette of its own.
std::optional<Picture> LoadPointer(const std::string& path, const std::string& name,
                                   const std::array<uint8_t, 768>& background_palette,
                                   Findings& findings) {
  Kind kind;
  const auto bytes = Read(path, name, findings, kind);
  if (!bytes) return std::nullopt;
  if (kind == Kind::Pcx) {
    auto picture = DecodePcxSource(*bytes, name, findings);
    if (picture) {
      if (auto why = PointerTooLarge(picture->width, picture->height)) {
        findings.Error(name, *why);
        return std::nullopt;
      }
    }
    return picture;
  }
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (!ReadRgba(path, name, findings, width, height, rgba)) return std::nullopt;
  if (auto why = PointerTooLarge(width, height)) {
    findings.Error(name, *why);
    return std::nullopt;
  }
  std::vector<uint8_t> candidates;  // entry 0 is transparent; the reserved ones change
  // With 0 not among the candidates, an opaque black pixel goes to the nearest other entry and
  // does not turn into a hole in the pointer.
  for (int entry = 1; entry < 256; ++entry) {
    if (!IsReservedEntry(entry)) candidates.push_back(static_cast<uint8_t>(entry));
  }
  Picture picture{width, height, 0, {}, std::nullopt};
  picture.pixels.reserve(rgba.size() / 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // Alpha is not blended: 127 gives a transparent pixel, 128 a fully opaque one.
    picture.pixels.push_back(rgba[i + 3] < 128 ? 0
                                               : NearestEntry({rgba[i], rgba[i + 1], rgba[i + 2]},
                                                              background_palette, candidates));
  }
  return picture;
}

// A picture without a palette, such as a pointer made from a PNG, hands the encoder an empty span.
std::vector<uint8_t> PcxFileOf(const Picture& picture) {
  std::span<const uint8_t> palette;
  if (picture.palette) palette = *picture.palette;
  // Rows above the picture (a PCX with Ymin > 0) become transparent rows.
  std::vector<uint8_t> pixels(static_cast<size_t>(picture.width) * picture.top, 0);
  // The added rows must match the height passed below: a picture 4 wide with top 2 gets 8 zero
  // pixels in front and is 2 rows taller.
  pixels.insert(pixels.end(), picture.pixels.begin(), picture.pixels.end());
  return gfx::EncodePcx(static_cast<uint16_t>(picture.width),
                        static_cast<uint16_t>(picture.top + picture.height), pixels, palette);
}

}  // namespace vzmake

namespace vzmake {

// Reads the source again, since a loaded picture does not keep its file's bytes. A source that is
// not PCX, or can no longer be read, is encoded from the picture.
std::vector<uint8_t> StoredPicture(const std::filesystem::path& path, const Picture& picture) {
  std::string error;
  auto bytes = ReadWholeFile(path, error);
  if (bytes && KindOf(*bytes) == Kind::Pcx) return std::move(*bytes);
  return PcxFileOf(picture);
}

}  // namespace vzmake
