#include "app/reader_pointer.h"

#include "app/reader_state.h"
#include "gfx/mouse.h"

namespace app {

bool TakeMouseEvent(MouseInput& event) {
  gfx::Mouse* mouse = Graphics().Mouse.get();
  if (!Reader().MouseAvailable || mouse == nullptr || !mouse->HasEvent()) return false;
  mouse->NextEvent();
  const gfx::MouseEvent& e = *mouse->Current;
  event.Kind = static_cast<MouseKind>(e.Kind);
  // The Mouse keeps its position inside the screen; a negative value never
  // comes, but it must not wrap round to the far edge.
  event.X = static_cast<uint16_t>(e.X < 0 ? 0 : e.X);
  event.Y = static_cast<uint16_t>(e.Y < 0 ? 0 : e.Y);
  return true;
}

}  // namespace app
