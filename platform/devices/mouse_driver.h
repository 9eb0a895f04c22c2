// The mouse and its INT 33h driver, fed by the host mouse (the SDL window or
// the input script).
//
// The host gives the pointer as a screen pixel; the driver turns each change
// into a mouse packet that raises IRQ 12, and the driver's interrupt routine
// takes one packet per interrupt, at interrupt windows in machine time: the
// motion since the last packet (1 mickey = 1 screen pixel) is added to the
// motion counters and the installed event handler is called when the event
// mask asks for the packet's conditions. Packets with the same buttons merge,
// so a host far faster than the program keeps at most a few pending and the
// last state always arrives.
//
// Functions: 00h reset (AX = FFFFh, BX = 2 buttons; no handler, counters 0,
// the position at the centre of the screen), 03h position and buttons, 04h
// set the position, 0Bh read and reset the motion counters, 0Ch install a
// handler with its mask, 14h exchange handler and mask. The handler gets
// AX = condition bits, BX = button state, CX, DX = position, SI, DI = the
// motion counters. A program that keeps its own pointer position and stops
// it at an edge sets the driver's position there with 04h: the motion of
// the next packet is then measured from that point, so its pointer follows
// the host pointer again as soon as that comes back, and the two never
// drift apart.
#pragma once
#include <cstdint>

namespace platform {

constexpr uint8_t MouseIrq = 12;  // the PS/2 mouse line, vector 74h

// Condition bits of the event handler's AX and of the event mask.
enum MouseCondition : uint16_t {
  MouseMoved = 0x01,
  MouseLeftPressed = 0x02,
  MouseLeftReleased = 0x04,
  MouseRightPressed = 0x08,
  MouseRightReleased = 0x10,
  MouseMiddlePressed = 0x20,
  MouseMiddleReleased = 0x40,
};

// The host mouse: the pointer at screen pixel (x, y) and the two buttons.
void MouseInput(int x, int y, bool left, bool right);

}  // namespace platform
