// The reader's graphics objects, alive from the start-up to the end of the
// main menu (or a fatal error).
#pragma once
#include <memory>

namespace gfx {
class DacPalette;
class MemoryPalette;
class Screen;
}  // namespace gfx

namespace app {

struct ReaderGraphics {
  std::unique_ptr<gfx::DacPalette> Hardware;  // writes through to the DAC
  std::unique_ptr<gfx::MemoryPalette> Memory;
  std::unique_ptr<gfx::Screen> Screen;
  ReaderGraphics();
  ~ReaderGraphics();
};

ReaderGraphics& Graphics();

// Disposes of the mouse objects, then the Screen, which restores the text
// mode. Does nothing once done.
void ShutDownGraphics();

}  // namespace app
