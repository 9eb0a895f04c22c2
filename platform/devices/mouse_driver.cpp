/*
 * Host pointer changes are queued as packets, and interrupts hand them to the program one at a
 * time. MouseInput fills the queue, MouseInterrupt takes the oldest packet, updates position,
 * counters and buttons, and may call the program's handler, while Service reads or changes the
 * same state for the program. All of them share the one driver object. StartMouseDriver has to run
 * with the mouse enabled in the settings before input is accepted.
 */
#include "platform/devices/mouse_driver.h"

#include <deque>

#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/devices/internal/video_modes.h"
#include "platform/devices/video_card.h"
#include "platform/int_services.h"
#include "platform/internal/machine_parts.h"
#include "platform/ports.h"
#include "platform/registers.h"
#include "platform/settings.h"

namespace platform {
namespace {

constexpr uint8_t kIrqVector = 0x74;
constexpr uint8_t kSlaveMaskPort = 0xA1;
constexpr uint8_t kSlaveCommandPort = 0xA0;
constexpr uint8_t kMasterCommandPort = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
// Packets kept while the program does not take the interrupt (interrupts
// off, line masked); beyond this the newest merges into the last one.
constexpr size_t kMaxPending = 32;

constexpr uint8_t kLeftBit = 1;
constexpr uint8_t kRightBit = 2;

struct Packet {
  int x;
  int y;
  uint8_t buttons;
};

struct Driver {
  bool running = false;
  FarPointer handler;
  uint16_t mask = 0;
  int x = 0;  // the driver's position, screen pixels
  int y = 0;
  int16_t count_x = 0;  // motion counters, mickeys
  int16_t count_y = 0;
  uint8_t buttons = 0;  // as last reported to the program
  std::deque<Packet> pending;
  // True from RaiseIrq until MouseInterrupt starts, so a burst of input leaves one request
  // outstanding, not one per packet.
  bool irq_raised = false;
};

Driver driver;

// Without an active card in a graphics mode the result is 320, 100.
void Centre() {
  int width = 640, height = 200;  // a text mode's virtual screen
  if (const VideoCard* card = ActiveVideoCard(); card != nullptr && card->Mode().graphics) {
    width = card->Mode().width;
    height = card->Mode().height;
  }
  driver.x = width / 2;
  driver.y = height / 2;
}

void RaiseOnce() {
  if (driver.irq_raised || driver.pending.empty()) return;
  driver.irq_raised = true;
  RaiseIrq(MouseIrq);
}

}  // namespace

void MouseInput(int x, int y, bool left, bool right) {
  if (!driver.running) return;
  const Packet packet{x, y, static_cast<uint8_t>((left ? kLeftBit : 0) | (right ? kRightBit : 0))};
  std::deque<Packet>& pending = driver.pending;
  if (!pending.empty() &&
      (pending.back().buttons == packet.buttons || pending.size() >= kMaxPending)) {
    // Packets hold absolute positions, so overwriting loses no motion: with the driver at 10,
    // queued x 12 replaced by 15 still gives a motion of 5.
    pending.back() = packet;  // same buttons: only the motion adds up
  } else {
    pending.push_back(packet);
  }
  RaiseOnce();
}

namespace {

uint16_t Conditions(uint8_t before, uint8_t after, bool moved) {
  uint16_t bits = moved ? MouseMoved : 0;
  // From left held (1) to right held (2), pressed is 2 and released is 1, which gives 08h | 04h,
  // plus 01h if the pointer moved.
  const uint8_t pressed = after & ~before;
  const uint8_t released = before & ~after;
  if (pressed & kLeftBit) bits |= MouseLeftPressed;
  if (released & kLeftBit) bits |= MouseLeftReleased;
  if (pressed & kRightBit) bits |= MouseRightPressed;
  if (released & kRightBit) bits |= MouseRightReleased;
  return bits;
}

// IRQ 12: one packet per interrupt.
void MouseInterrupt() {
  // Cleared first, or the RaiseOnce at the end would return early and the remaining packets would
  // wait.
  driver.irq_raised = false;
  if (!driver.pending.empty()) {
    const Packet packet = driver.pending.front();
    driver.pending.pop_front();
    const int dx = packet.x - driver.x;
    const int dy = packet.y - driver.y;
    driver.x = packet.x;
    driver.y = packet.y;
    driver.count_x = static_cast<int16_t>(driver.count_x + dx);
    driver.count_y = static_cast<int16_t>(driver.count_y + dy);
    const uint16_t conditions = Conditions(driver.buttons, packet.buttons, dx != 0 || dy != 0);
    // Stored after Conditions has compared old with new, and before the call, so function 03h used
    // inside the handler sees the state it was given.
    driver.buttons = packet.buttons;
    // A handler at linear address 0 counts as none installed.
    if ((conditions & driver.mask) != 0 && driver.handler.Linear() != 0) {
      Registers regs;
      regs.ax = conditions;
      regs.bx = driver.buttons;
      regs.cx = static_cast<uint16_t>(driver.x);
      regs.dx = static_cast<uint16_t>(driver.y);
      regs.si = static_cast<uint16_t>(driver.count_x);
      regs.di = static_cast<uint16_t>(driver.count_y);
      CallFar(driver.handler, regs);
    }
  }
  // IRQ 12 reaches the CPU through the slave controller, so both controllers need the end of
  // interrupt, even when the queue was empty.
  Out8(kSlaveCommandPort, kEndOfInterrupt);
  Out8(kMasterCommandPort, kEndOfInterrupt);
  RaiseOnce();  // the next packet at the next window
}

void Service(Registers& regs, void*) {
  switch (regs.ax) {
    case 0x00:
      regs.ax = 0xFFFF;
      regs.bx = 2;
      driver.handler = {};
      driver.mask = 0;
      driver.count_x = driver.count_y = 0;
      Centre();
      break;
    case 0x03:
      regs.bx = driver.buttons;
      regs.cx = static_cast<uint16_t>(driver.x);
      regs.dx = static_cast<uint16_t>(driver.y);
      break;
    case 0x04:
      // The register is taken as signed: FFFFh becomes -1.
      driver.x = static_cast<int16_t>(regs.cx);
      driver.y = static_cast<int16_t>(regs.dx);
      break;
    case 0x0B:
      regs.cx = static_cast<uint16_t>(driver.count_x);
      regs.dx = static_cast<uint16_t>(driver.count_y);
      driver.count_x = driver.count_y = 0;
      break;
    case 0x0C:
      driver.mask = regs.cx;
      driver.handler = {regs.es, regs.dx};
      break;
    case 0x14: {
      // CX, ES and DX carry the new values in and the old ones out, so the old pair is saved
      // before either is overwritten.
      const FarPointer old_handler = driver.handler;
      const uint16_t old_mask = driver.mask;
      driver.mask = regs.cx;
      driver.handler = {regs.es, regs.dx};
      regs.cx = old_mask;
      regs.es = old_handler.segment;
      regs.dx = old_handler.offset;
      break;
    }
    default:
      break;  // functions the machine does not offer leave the registers alone
  }
}

}  // namespace

void StartMouseDriver() {
  // Cleared before the setting is checked, so a disabled mouse leaves running false and MouseInput
  // ignores the host.
  driver = Driver{};
  if (!Settings().mouse_driver) return;
  driver.running = true;
  Centre();
  RegisterIntService(0x33, Service);
  SetIntVec(kIrqVector, MouseInterrupt);
  // As the BIOS leaves a PS/2 mouse: its line open on the slave controller.
  Out8(kSlaveMaskPort, static_cast<uint8_t>(In8(kSlaveMaskPort) & ~(1u << (MouseIrq - 8))));
}

void StopMouseDriver() { driver = Driver{}; }

}  // namespace platform
