#include "app/graphics_setup.h"

#include <array>
#include <optional>

#include "app/error_report.h"
#include "app/reader_graphics.h"
#include "app/reader_state.h"
#include "gfx/dac_palette.h"
#include "gfx/graph_error.h"
#include "gfx/memory_palette.h"
#include "gfx/pcx_query.h"
#include "gfx/screen.h"

namespace app {
namespace {

constexpr uint16_t kReaderModeIndex = 2;  // 640 x 480
constexpr uint16_t kPictureX = 90;
constexpr uint16_t kPictureY = 30;
constexpr uint16_t kFadeInSteps = 30;

constexpr std::array<Colour, 16> kTextColours{{
    {0, 0, 0},
    {0, 0, 33},
    {0, 33, 0},
    {0, 33, 33},
    {33, 0, 0},
    {33, 0, 33},
    {50, 37, 20},
    {33, 33, 33},
    {0, 0, 0},
    {0, 0, 63},
    {0, 63, 0},
    {0, 63, 63},
    {63, 0, 0},
    {63, 0, 63},
    {63, 63, 0},
    {63, 63, 63},
}};

// A 256-colour picture cut before its palette block decodes whole and would
// fade in black: the background is refused as the damaged picture it is.
void RefuseBackgroundWithoutPalette(const char* name) {
  const std::optional<gfx::PcxInfo> info = gfx::QueryPcx(name, nullptr);
  if (info && info->BitsPerPixel == 8 && !info->HasPalette) {
    gfx::SetGraphError(gfx::GraphCode::BadFormat);
  }
  CheckGraphicsError();
}

}  // namespace

const std::array<Colour, 16>& TextColours() { return kTextColours; }

void SetTextPalette(gfx::Palette& palette, uint8_t base) {
  for (size_t i = 0; i < kTextColours.size(); ++i) {
    const Colour& c = kTextColours[i];
    // The base class's SetColor writes the table only, so the screen keeps
    // the picture's colours in these entries until an article fades them in.
    palette.gfx::Palette::SetColor(static_cast<uint8_t>(base + i), c.r, c.g, c.b);
  }
  Reader().ShadowColour = static_cast<uint8_t>(base + 8);
}

void SetUpGraphics() {
  ReaderGraphics& g = Graphics();
  g.Hardware = std::make_unique<gfx::DacPalette>();
  g.Memory = std::make_unique<gfx::MemoryPalette>();
  g.Screen = std::make_unique<gfx::Screen>(kReaderModeIndex);
  // A successful LoadPcx clears GraphError, so a Screen that found no usable
  // mode would otherwise go unreported: check before drawing anything.
  CheckGraphicsError();
  g.Screen->Clear(0);
  g.Hardware->ClearRange(0, 255);
  g.Screen->LoadPcx(kPictureX, kPictureY, "vbzine.inf", g.Memory.get(), nullptr);
  CheckGraphicsError();
  RefuseBackgroundWithoutPalette("vbzine.inf");
  g.Memory->FadeTo(*g.Hardware, 0, 0, 255, kFadeInSteps);
  SetUpPointer();
  SetTextPalette(*g.Hardware, Reader().TextPaletteBase);
}

}  // namespace app
