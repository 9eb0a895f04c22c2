// The button events of the Mouse's queue as the menus read them. Without a
// mouse driver no event ever comes. (HideMouse and ShowMouse, around the
// reader's own drawing, are in reader_graphics.h.)
#pragma once
#include <cstdint>

#include "app/reader_graphics.h"

namespace app {

// Event kinds of the Mouse's queue.
enum class MouseKind : uint8_t { Press = 1, Release = 2, DoubleClick = 3, Drag = 4, DragEnd = 5 };

struct MouseInput {
  MouseKind Kind = MouseKind::Press;
  uint16_t X = 0;  // pointer position in screen pixels
  uint16_t Y = 0;
};

// Takes the next queued event; false when the queue is empty.
bool TakeMouseEvent(MouseInput& event);

}  // namespace app
