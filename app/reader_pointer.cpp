#include "app/reader_pointer.h"

#include "app/reader_state.h"

namespace app {

// The pointer objects come with the mouse module; until the start-up builds
// them MouseAvailable stays false and the reader runs from the keyboard.
void HideMouse() {}

void ShowMouse() {}

bool TakeMouseEvent(MouseInput& /*event*/) { return false; }

}  // namespace app
