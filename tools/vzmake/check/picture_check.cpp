/*
 * Judges whether the background and the pointer will fit, load and be legible when the reader
 * draws them. Both are decoded first, and a picture that does not decode gets that one error and
 * no further checks. Defects in size or a missing background palette are errors; poor contrast,
 * reserved colours and an odd pointer are mostly a matter of warnings.
 */
#include "tools/vzmake/check/picture_check.h"

#include <algorithm>
#include <cstdlib>

#include "app/window_colours.h"
#include "mem/heap.h"
#include "tools/vzmake/check/pcx_picture.h"

namespace vzmake {
namespace {

// The window colours of the main menu, the section menus and the page
// options menu.
constexpr app::Colour kMenuFaces[] = {{13, 33, 33}, {33, 33, 33}, {20, 20, 20}};

// The weights add up to 1000, so the result stays on the scale of its input: {13, 33, 33} gives
// 27.
int Luma(int r, int g, int b) { return (299 * r + 587 * g + 114 * b) / 1000; }

// Two colours read against each other when their brightness differs by a
// quarter of the 6-bit range.
constexpr int kMinContrast = 16;

}  // namespace

// The colour has to read on all three windows. Their faces have brightness 27, 33 and 20, so for
// entry 0 the text needs 4 or less, or 49 or more.
bool ReadsOnMenuFaces(int entry, const std::array<uint8_t, 3>& c) {
  const int text = Luma(c[0], c[1], c[2]);
  for (const app::Colour& window : kMenuFaces) {
    // Buttons are faced with the window's dark edge: face + 15 - 30.
    const app::Colour face =
        entry == 0 ? window : app::ColourStep(app::ColourStep(window, 15), -30);
    if (std::abs(text - Luma(face.r, face.g, face.b)) < kMinContrast) return false;
  }
  return true;
}

void CheckBackground(std::span<const uint8_t> bytes, const std::string& file, Findings& findings) {
  std::string error;
  const auto picture = DecodePcx(bytes, error);
  if (!picture) {
    findings.Error(file, error);
    return;
  }
  // Ymin counts towards the height: a picture 440 high with Ymin 20 reaches 460 and is refused.
  if (picture->width > BackgroundMaxWidth || picture->top + picture->height > BackgroundMaxHeight) {
    findings.Error(file, std::to_string(picture->width) + " x " +
                             std::to_string(picture->top + picture->height) +
                             " pixels; drawn at (90, 30) the background must fit in 550 x 450");
  }
  // The contrast check below dereferences the palette, so the function has to leave here without
  // one.
  if (!picture->palette) {
    findings.Error(file, "no 256-colour palette block: the picture would fade in black");
    return;
  }
  const size_t reserved =
      static_cast<size_t>(std::count_if(picture->pixels.begin(), picture->pixels.end(),
                                        [](uint8_t p) { return IsReservedEntry(p); }));
  if (reserved) {
    findings.Warning(file, std::to_string(reserved) +
                               " pixels use palette entries 227 to 251, which the reader sets "
                               "for text, buttons, frames and menus");
  }
  for (int entry : {0, 255}) {
    const auto* rgb = picture->palette->data() + entry * 3;
    // Palette bytes are 8-bit and the menu faces 6-bit; the shift brings 255 down to 63.
    const std::array<uint8_t, 3> rgb6{static_cast<uint8_t>(rgb[0] >> 2),
                                      static_cast<uint8_t>(rgb[1] >> 2),
                                      static_cast<uint8_t>(rgb[2] >> 2)};
    if (!ReadsOnMenuFaces(entry, rgb6)) {
      findings.Warning(file, "palette entry " + std::to_string(entry) +
                                 (entry == 0 ? " (menu titles)" : " (the selected menu entry)") +
                                 " hardly differs from the menu face it is drawn on");
    }
  }
}

std::optional<std::string> PointerTooLarge(int width, int height) {
  // Widened before multiplying, since two large int sides could overflow.
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  if (pixels <= mem::MaxBlockBytes) return std::nullopt;
  return std::to_string(width) + " x " + std::to_string(height) + " pixels (" +
         std::to_string(pixels) + " bytes) is more than the " + std::to_string(mem::MaxBlockBytes) +
         " bytes the reader can give a picture in memory: it stops with \"Memoria insuficiente\"";
}

// A missing palette is no finding here, because the pointer is drawn in the background's colours.
void CheckPointer(std::span<const uint8_t> bytes, const std::string& file, Findings& findings) {
  std::string error;
  const auto picture = DecodePcx(bytes, error);
  if (!picture) {
    findings.Error(file, error);
    return;
  }
  // The size warning is given only for a pointer that fits in memory, so one picture never gets
  // both.
  if (auto why = PointerTooLarge(picture->width, picture->height)) {
    findings.Error(file, *why);
  } else if (picture->width > PointerMaxSide || picture->top + picture->height > PointerMaxSide) {
    findings.Warning(file, std::to_string(picture->width) + " x " +
                               std::to_string(picture->top + picture->height) +
                               " pixels is large for a pointer; it is redrawn on every move");
  }
  // all_of is also true for no pixels at all, but a decoded picture has at least one.
  if (std::all_of(picture->pixels.begin(), picture->pixels.end(),
                  [](uint8_t p) { return p == 0; })) {
    findings.Warning(file, "every pixel is colour 0 (transparent): the pointer is invisible");
  }
}

}  // namespace vzmake
