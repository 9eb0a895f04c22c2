#include "gfx/mouse.h"

#include <algorithm>

#include "gfx/graph_error.h"
#include "gfx/pointer_screen.h"
#include "gfx/span_list.h"
#include "platform/address_space.h"
#include "platform/registers.h"

namespace gfx {
namespace {

constexpr uint8_t kMouseInt = 0x33;
constexpr uint16_t kReset = 0x00;
constexpr uint16_t kSetPosition = 0x04;
constexpr uint16_t kReadMotion = 0x0B;
constexpr uint16_t kSetHandler = 0x0C;
constexpr uint16_t kSwapHandler = 0x14;
constexpr uint16_t kEveryEvent = 0x7F;  // movement and every button's press and release

// Toolkit-wide state of the handler.
std::atomic<uint8_t> busy{0};
Mouse* active_mouse = nullptr;
// 0040:006C, the BIOS timer tick count.
platform::FarPointer tick_count{0x0040, 0x006C};

uint32_t TickCount() {
  const uint8_t* p = platform::RealPointer(tick_count);
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Called by the driver with BL = button state and SI, DI = mickey counts.
void EventHandler(platform::Registers& regs) {
  if (busy.load() != 0) return;
  busy.store(1);
  if (active_mouse != nullptr) {
    active_mouse->HandleDriverEvent(regs.bl(), static_cast<int16_t>(regs.si),
                                    static_cast<int16_t>(regs.di));
  }
  busy.store(0);
}

// Room for the state block and one row buffer of the pointer's width, each
// rounded up to the allocator's 8-byte granules, and a paragraph of
// alignment.
uint32_t HandlerStorageBytes(uint16_t pointer_width) {
  const uint32_t row = (std::max<uint32_t>(pointer_width, 8) + 7) & ~uint32_t{7};
  return 2 * row + 64;
}

}  // namespace

void InitMouseModule() {
  busy.store(0);
  active_mouse = nullptr;
  tick_count = {0x0040, 0x006C};
}

Mouse::Mouse(PointerScreen& pointer, uint16_t hot_x, uint16_t hot_y) {
  platform::Registers regs;
  regs.ax = kReset;
  platform::CallInt(kMouseInt, regs);
  if (regs.ax != 0xFFFF) {
    Buttons = 0;
    SetGraphError(GraphCode::NoMouse);
    return;
  }
  Buttons = regs.bx == 2 || regs.bx == 0xFFFF ? 2 : regs.bx == 3 ? 3 : 0xFF;

  const uint16_t width = pointer.PointerImage->Width;
  const uint32_t storage_bytes = HandlerStorageBytes(width);
  handler_storage_ = std::make_unique<uint8_t[]>(storage_bytes);
  handler_heap_ = std::make_unique<mem::Heap>(handler_storage_.get(), storage_bytes);

  regs = {};
  regs.ax = kSwapHandler;
  regs.cx = kEveryEvent;
  const platform::FarPointer handler = platform::RegisterFarRoutine(&EventHandler);
  regs.es = handler.segment;
  regs.dx = handler.offset;
  platform::CallInt(kMouseInt, regs);
  OldMask = regs.cx;
  OldHandler = {regs.es, regs.dx};

  busy.store(0);
  active_mouse = this;
  Pointer = &pointer;
  HotX = hot_x;
  HotY = hot_y;

  const Image& screen = *pointer.Target;
  const Image& picture = *pointer.PointerImage;
  MinX = static_cast<int16_t>(hot_x);
  MaxX = static_cast<int16_t>(screen.Width - picture.Width + hot_x);
  MinY = static_cast<int16_t>(hot_y);
  MaxY = static_cast<int16_t>(screen.Height - picture.Height + hot_y);

  DoubleClickTicks = 6;
  X = static_cast<int16_t>(screen.Width / 2);
  Y = static_cast<int16_t>(screen.Height / 2);
  pointer.MovePointer(static_cast<int16_t>(X - hot_x), static_cast<int16_t>(Y - hot_y));

  LastPress = DragButton = NoButton;
  ButtonState = 0;
  Head.store(0);
  Tail.store(0);
  Current = &Queue[0];
}

Mouse::~Mouse() {
  if (Buttons != 0) {
    platform::Registers regs;
    regs.ax = kSetHandler;
    regs.cx = OldMask;
    regs.es = OldHandler.segment;
    regs.dx = OldHandler.offset;
    platform::CallInt(kMouseInt, regs);
  }
  if (active_mouse == this) active_mouse = nullptr;
}

void Mouse::NextEvent() {
  const uint16_t tail = (Tail.load() + 1) % MouseQueueSize;
  Tail.store(tail);
  Current = &Queue[tail];
}

void Mouse::Push(uint8_t kind, uint8_t button) {
  const uint16_t head = (Head.load() + 1) % MouseQueueSize;
  Queue[head] = {kind, button, X, Y, ButtonState};
  Head.store(head);  // published once the entry is complete
}

void Mouse::MovePointerBy(int16_t mickeys_x, int16_t mickeys_y) {
  // The Screen may be half-way through a drawing operation: its bank state
  // is put back after the pointer is drawn. The state block and row buffer
  // come from the handler's own storage.
  mem::ObjectMemoryScope storage(*handler_heap_);
  Image& target = *Pointer->Target;
  void* state = target.SaveState();
  const int32_t wanted_x = int32_t{X} + mickeys_x;
  const int32_t wanted_y = int32_t{Y} + mickeys_y;
  X = static_cast<int16_t>(wanted_x < MinX ? MinX : wanted_x > MaxX ? MaxX : wanted_x);
  Y = static_cast<int16_t>(wanted_y < MinY ? MinY : wanted_y > MaxY ? MaxY : wanted_y);
  if (X != wanted_x || Y != wanted_y) {
    // Stopped at an edge: the driver's position follows the pointer, so the
    // host pointer and this one never drift apart.
    platform::Registers regs;
    regs.ax = kSetPosition;
    regs.cx = static_cast<uint16_t>(X);
    regs.dx = static_cast<uint16_t>(Y);
    platform::CallInt(kMouseInt, regs);
  }
  Pointer->MovePointer(static_cast<int16_t>(X - HotX), static_cast<int16_t>(Y - HotY));
  target.RestoreState(state);
  FreeStateBlock(state);
}

void Mouse::HandleDriverEvent(uint8_t buttons, int16_t mickeys_x, int16_t mickeys_y) {
  platform::Registers regs;
  regs.ax = kReadMotion;
  platform::CallInt(kMouseInt, regs);  // resets the driver's counts

  if (mickeys_x != 0 || mickeys_y != 0) MovePointerBy(mickeys_x, mickeys_y);

  // A driver reporting neither 2 nor 3 buttons still has the two of every
  // mouse; the state byte has no room for more than 8 in any case.
  const uint8_t count = Buttons == 3 ? 3 : 2;
  for (uint8_t b = 0; b < count; ++b) {
    if (QueueFull()) continue;
    const auto bit = static_cast<uint8_t>(1u << b);
    const bool down = (buttons & bit) != 0;
    const bool was_down = (ButtonState & bit) != 0;
    if (down && !was_down) {
      ButtonState |= bit;
      const uint32_t now = TickCount();
      // Unsigned: a count that wrapped at midnight gives a huge difference,
      // never a false double click.
      if (LastPress == b && now - LastPressTime < DoubleClickTicks) {
        Push(MouseDoubleClick, b);
        LastPress = NoButton;
      } else {
        Push(MousePress, b);
        LastPressTime = now;
        LastPress = b;
      }
    } else if (!down && was_down) {
      ButtonState &= static_cast<uint8_t>(~bit);
      if (DragButton == b) {
        Push(MouseDragEnd, b);
        DragButton = NoButton;
      } else {
        Push(MouseRelease, b);
      }
    } else if (down && (DragButton == b || (LastPress == b && DragButton == NoButton))) {
      Push(MouseDrag, b);
      DragButton = b;
    }
  }
}

}  // namespace gfx
