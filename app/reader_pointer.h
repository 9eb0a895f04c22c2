// The reader's use of the mouse: the pointer hidden around its own drawing
// and the button events of the Mouse's queue. Without a mouse driver every
// call does nothing and no event ever comes.
#pragma once
#include <cstdint>

namespace app {

// Event kinds of the Mouse's queue.
enum class MouseKind : uint8_t { Press = 1, Release = 2, DoubleClick = 3, Drag = 4, DragEnd = 5 };

struct MouseInput {
  MouseKind Kind = MouseKind::Press;
  uint16_t X = 0;  // pointer position in screen pixels
  uint16_t Y = 0;
};

void HideMouse();  // when MouseAvailable
void ShowMouse();
// Takes the next queued event; false when the queue is empty.
bool TakeMouseEvent(MouseInput& event);

}  // namespace app
