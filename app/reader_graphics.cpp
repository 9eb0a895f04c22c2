#include "app/reader_graphics.h"

#include "gfx/dac_palette.h"
#include "gfx/memory_palette.h"
#include "gfx/screen.h"

namespace app {

ReaderGraphics::ReaderGraphics() = default;
ReaderGraphics::~ReaderGraphics() = default;

ReaderGraphics& Graphics() {
  static ReaderGraphics graphics;
  return graphics;
}

void ShutDownGraphics() {
  // The mouse objects come with the pointer module; then the Screen.
  Graphics().Screen.reset();
}

}  // namespace app
