// The reader's graphics objects, alive from the start-up to the end of the
// main menu (or a fatal error).
#pragma once
#include <memory>

namespace gfx {
class DacPalette;
class MemoryPalette;
class Mouse;
class OffscreenImage;
class PointerScreen;
class Screen;
struct SpanList;
}  // namespace gfx

namespace app {

struct ReaderGraphics {
  std::unique_ptr<gfx::DacPalette> Hardware;  // writes through to the DAC
  std::unique_ptr<gfx::MemoryPalette> Memory;
  std::unique_ptr<gfx::Screen> Screen;
  // The mouse objects, while MouseAvailable: the pointer picture, its runs,
  // the PointerScreen over the Screen and the Mouse over that.
  std::unique_ptr<gfx::OffscreenImage> PointerImage;
  gfx::SpanList* PointerSpans = nullptr;
  std::unique_ptr<gfx::PointerScreen> Pointer;
  std::unique_ptr<gfx::Mouse> Mouse;
  ReaderGraphics();
  ~ReaderGraphics();
};

ReaderGraphics& Graphics();

// Start-up step "set up the mouse pointer": "Mouse.pcx" becomes the pointer
// over the Screen and is shown. Without a mouse driver MouseAvailable ends
// up false and the reader runs without a pointer; any other graphics error
// ends the program through CheckGraphicsError.
void SetUpPointer();

// The application draws on the Screen directly: the pointer is taken away
// and put back (nothing without a mouse).
void HideMouse();
void ShowMouse();

// Disposes of the mouse objects, then the Screen, which restores the text
// mode. Does nothing once done.
void ShutDownGraphics();

}  // namespace app
