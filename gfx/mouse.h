// Mouse: receives the mouse driver's events through an event handler, moves
// the pointer, and records button events in an 8-entry queue that the
// application polls:
//
//   while (mouse.HasEvent()) {
//     mouse.NextEvent();
//     const MouseEvent& e = *mouse.Current;
//     ...
//   }
//
// The handler runs from the driver's hardware interrupt; it is the only
// writer of Head, the application the only writer of Tail. The queue holds at
// most 7 unread events; a button change that finds it full is skipped and
// leaves ButtonState as it was, so the change is reported at the next driver
// event that finds room, and the events read always pair up.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "mem/heap.h"
#include "platform/address_space.h"

namespace gfx {

class PointerScreen;

enum MouseEventKind : uint8_t {
  MousePress = 1,
  MouseRelease = 2,
  MouseDoubleClick = 3,  // second press of the same button within the time
  MouseDrag = 4,         // an event while a pressed button is held
  MouseDragEnd = 5,      // release of the dragged button
};

struct MouseEvent {
  uint8_t Kind = 0;    // MouseEventKind
  uint8_t Button = 0;  // 0 left, 1 right, 2 middle
  int16_t X = 0;       // hot-spot position in screen pixels
  int16_t Y = 0;
  uint8_t ButtonState = 0;  // bit b set while button b is down, after the event
};

constexpr uint8_t NoButton = 0xFF;
constexpr uint16_t MouseQueueSize = 8;

class Mouse {
 public:
  // Init: resets the driver and installs the event handler. Without a
  // driver, Buttons is 0, GraphError is 7 and nothing is installed.
  Mouse(PointerScreen& pointer, uint16_t hot_x, uint16_t hot_y);
  virtual ~Mouse();  // Done: gives the driver its old handler and mask back

  bool HasEvent() const { return Head.load() != Tail.load(); }
  // Moves Tail on and points Current at that entry.
  void NextEvent();

  PointerScreen* Pointer = nullptr;
  uint16_t HotX = 0;
  uint16_t HotY = 0;
  uint8_t Buttons = 0;  // 2 or 3; FFh for another count the driver reports; 0 without driver
  uint8_t ButtonState = 0;
  uint8_t DragButton = NoButton;
  uint8_t LastPress = NoButton;
  uint32_t LastPressTime = 0;  // BIOS tick count of that press
  uint8_t DoubleClickTicks = 6;
  int16_t X = 0;  // hot-spot position
  int16_t Y = 0;
  int16_t MinX = 0;
  int16_t MaxX = 0;
  int16_t MinY = 0;
  int16_t MaxY = 0;
  std::atomic<uint16_t> Head{0};
  std::atomic<uint16_t> Tail{0};
  MouseEvent Queue[MouseQueueSize];
  const MouseEvent* Current = &Queue[0];
  platform::FarPointer OldHandler;
  uint16_t OldMask = 0;

  // The event handler's work for one driver call: BL = button state, SI and
  // DI = motion in mickeys (1 mickey = 1 screen pixel).
  void HandleDriverEvent(uint8_t buttons, int16_t mickeys_x, int16_t mickeys_y);

 private:
  void Push(uint8_t kind, uint8_t button);
  bool QueueFull() const { return (Head.load() + 1) % MouseQueueSize == Tail.load(); }
  void MovePointerBy(int16_t mickeys_x, int16_t mickeys_y);

  // The handler's own storage for the Screen's state block and, on a
  // single-window screen, the row buffer of the pointer's copies.
  std::unique_ptr<uint8_t[]> handler_storage_;
  std::unique_ptr<mem::Heap> handler_heap_;
};

// The mouse module's initialisation (third in the start-up order): no
// Mouse for the handler yet, and the handler not busy.
void InitMouseModule();

}  // namespace gfx
