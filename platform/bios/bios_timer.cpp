// The BIOS's own interrupt handlers: the timer tick (INT 08h) and the
// catch-all handlers of the other hardware interrupt lines.
#include <cstring>
#include <utility>

#include "platform/address_space.h"
#include "platform/cpu.h"
#include "platform/internal/core_parts.h"
#include "platform/ports.h"

namespace platform {
namespace {

// Ticks per day at 65536 clocks a tick: 24 h x 1193180 / 65536.
constexpr uint32_t TicksPerDay = 0x1800B0;  // 1573040

void WriteTickCount(uint32_t ticks) { std::memcpy(RealPointer(0x40, 0x6C), &ticks, 4); }

// INT 08h: counts the tick at 0040:006C, wraps it at midnight with the
// day-overflow flag at 0040:0070, calls the user tick INT 1Ch, and sends the
// EOI itself, as the BIOS does (so it shows in port traces).
void BiosTimerTick() {
  uint32_t ticks = BiosTickCount() + 1;
  if (ticks >= TicksPerDay) {
    ticks = 0;
    *RealPointer(0x40, 0x70) = 1;
  }
  WriteTickCount(ticks);
  if (InterruptHandler user_tick = GetIntVec(0x1C)) user_tick();
  Out8(0x20, 0x20);
}

void BiosUserTick() {}  // INT 1Ch: a bare iret until a program hooks it

// Hardware lines nobody hooked: acknowledge and return, so a stray request
// does not leave its in-service bit blocking every lower-priority line.
template <int Line>
void UnclaimedIrq() {
  if (Line >= 8) Out8(0xA0, 0x20);
  Out8(0x20, 0x20);
}

template <int... Lines>
void InstallUnclaimed(std::integer_sequence<int, Lines...>) {
  ((SetIntVec(static_cast<uint8_t>(Lines < 8 ? 0x08 + Lines : 0x68 + Lines), &UnclaimedIrq<Lines>)),
   ...);
}

}  // namespace

void StartBiosTimer() {
  InstallUnclaimed(std::make_integer_sequence<int, 16>{});
  SetIntVec(0x08, BiosTimerTick);
  SetIntVec(0x1C, BiosUserTick);
  WriteTickCount(0);
}

}  // namespace platform
