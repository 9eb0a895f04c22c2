/*
 * Holds the single set of graphics objects and manages the mouse pointer drawn over the screen.
 * SetUpPointer needs Screen to exist already and builds picture, spans, Pointer and Mouse in that
 * order, as the later ones refer to the earlier. HideMouse and ShowMouse then bracket direct
 * drawing until ShutDownGraphics releases everything but the palettes.
 */
#include "app/reader_graphics.h"

#include "app/error_report.h"
#include "app/reader_state.h"
#include "gfx/dac_palette.h"
#include "gfx/graph_error.h"
#include "gfx/linear_image.h"
#include "gfx/memory_palette.h"
#include "gfx/mouse.h"
#include "gfx/pointer_screen.h"
#include "gfx/screen.h"
#include "gfx/span_list.h"

namespace app {
namespace {

constexpr uint8_t kPointerKeyColour = 0;  // transparent in the pointer picture

}  // namespace

ReaderGraphics::ReaderGraphics() = default;
ReaderGraphics::~ReaderGraphics() = default;

ReaderGraphics& Graphics() {
  static ReaderGraphics graphics;
  return graphics;
}

void SetUpPointer() {
  ReaderGraphics& g = Graphics();
  ReaderState& reader = Reader();
  // Set before anything is made, because ShutDownGraphics releases the mouse objects only while
  // this is true.
  reader.MouseAvailable = true;
  g.PointerImage = std::make_unique<gfx::LinearImage>("Mouse.pcx", nullptr, nullptr);
  CheckGraphicsError();
  gfx::OffscreenImage& picture = *g.PointerImage;
  g.PointerSpans =
      gfx::BuildSpanList(picture, 0, 0, picture.Width, picture.Height, kPointerKeyColour);
  if (g.PointerSpans == nullptr) {
    // The heap could not hold even the list's header.
    gfx::SetGraphError(gfx::GraphCode::NoMemory);
    CheckGraphicsError();
  }
  g.Pointer = std::make_unique<gfx::PointerScreen>(*g.Screen, picture, *g.PointerSpans);
  g.Mouse = std::make_unique<gfx::Mouse>(*g.Pointer, 0, 0);
  if (gfx::GraphErrorPending()) {
    // A missing mouse is the one error survived here: it is taken off so that later checks do not
    // see it, and the pointer objects are dropped.
    if (gfx::GraphErrorCode() != static_cast<uint8_t>(gfx::GraphCode::NoMouse)) {
      CheckGraphicsError();
    }
    gfx::TakeGraphError();
    reader.MouseAvailable = false;
    g.Mouse.reset();
    g.PointerImage.reset();
    gfx::FreeSpanList(g.PointerSpans);
    g.Pointer.reset();
  }
  if (reader.MouseAvailable) g.Pointer->ShowMouse();
}

// The Pointer test matters after ShutDownGraphics, which leaves MouseAvailable unchanged.
void HideMouse() {
  if (Reader().MouseAvailable && Graphics().Pointer) Graphics().Pointer->HideMouse();
}

void ShowMouse() {
  if (Reader().MouseAvailable && Graphics().Pointer) Graphics().Pointer->ShowMouse();
}

void ShutDownGraphics() {
  ReaderGraphics& g = Graphics();
  if (Reader().MouseAvailable) {
    g.Mouse.reset();
    gfx::FreeSpanList(g.PointerSpans);
    g.Pointer.reset();
    g.PointerImage.reset();
  }
  // Goes after Pointer, which was built on a reference to the Screen.
  g.Screen.reset();
}

}  // namespace app
