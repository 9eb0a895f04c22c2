// The single virtual CPU: the interrupt flag, interrupt windows and vectors.
//
// At most one of {the foreground, an interrupt handler} runs system code at a
// time. Handlers run only at interrupt windows: inside a platform call (port
// access, DOS/BIOS service, console call) or while idle, when the interrupt
// flag is set. A handler starts with interrupts disabled, as on the PC.
#pragma once
#include <cstdint>

namespace platform {

void Cli();
void Sti();
bool InterruptsEnabled();

// "With interrupts disabled": restores the previous flag on scope exit.
class InterruptsDisabled {
 public:
  InterruptsDisabled() : was_enabled_(InterruptsEnabled()) { Cli(); }
  ~InterruptsDisabled() {
    if (was_enabled_) Sti();
  }
  InterruptsDisabled(const InterruptsDisabled&) = delete;
  InterruptsDisabled& operator=(const InterruptsDisabled&) = delete;

 private:
  bool was_enabled_;
};

// An interrupt window: runs every pending, unmasked interrupt whose time has
// come. Every platform call makes one; system code never needs to.
void InterruptWindow();

// The foreground has nothing to do: let one quantum of machine time pass
// (virtual clock) or yield to the host until something is due (real time).
void Idle();

// Interrupt vectors, as DOS functions 25h/35h give them. A handler is a
// plain function; chaining to the previous handler is the handler's business.
using InterruptHandler = void (*)();
InterruptHandler GetIntVec(uint8_t vector);
void SetIntVec(uint8_t vector, InterruptHandler handler);

// Device side: request hardware interrupt line 0..15 through the PIC pair.
void RaiseIrq(uint8_t line);

}  // namespace platform
