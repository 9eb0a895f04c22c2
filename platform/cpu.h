// The single virtual CPU: the interrupt flag, interrupt windows and vectors.
//
// At most one of {the foreground, an interrupt handler} runs system code at a
// time. Handlers run only at interrupt windows: inside a platform call (port
// access, DOS/BIOS service, console call) or while idle, when the interrupt
// flag is set. A handler starts with interrupts disabled, as on the PC.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/core/pic.h"

namespace platform {

inline void Cli();
inline void Sti();
inline bool InterruptsEnabled();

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

// Inline: every port access makes a window, and mostly finds the flag clear
// (a handler's own writes) or nothing due.
namespace cpu_detail {
extern std::atomic<bool> interrupt_flag;
extern std::atomic<int> nesting;
// Nested handlers beyond this depth are not entered: their requests wait in
// the PIC until the nesting unwinds. With the PIC's priorities a PC nests at
// most 16 deep unless handlers re-enable early; this bounds the C++ stack
// for handlers that do.
constexpr int MaxNesting = 32;
inline bool CanDeliver() {
  return interrupt_flag.load(std::memory_order_relaxed) &&
         nesting.load(std::memory_order_relaxed) < MaxNesting;
}
void DeliverAtWindow();
}  // namespace cpu_detail

// An interrupt window: runs every pending, unmasked interrupt whose time has
// come. Every platform call makes one; system code never needs to.
inline void InterruptWindow() {
  if (cpu_detail::CanDeliver()) cpu_detail::DeliverAtWindow();
}

inline void Cli() {
  // Requests already due are taken before the flag drops, as the CPU takes
  // them at the instruction boundary before cli.
  InterruptWindow();
  cpu_detail::interrupt_flag.store(false, std::memory_order_relaxed);
}

inline void Sti() {
  cpu_detail::interrupt_flag.store(true, std::memory_order_relaxed);
  InterruptWindow();
}

inline bool InterruptsEnabled() {
  return cpu_detail::interrupt_flag.load(std::memory_order_relaxed);
}

// The foreground has nothing to do: let one quantum of machine time pass
// (virtual clock) or yield to the host until something is due (real time).
void Idle();

// Interrupt vectors, as DOS functions 25h/35h give them. A handler is a
// plain function; chaining to the previous handler is the handler's business.
using InterruptHandler = void (*)();
InterruptHandler GetIntVec(uint8_t vector);
void SetIntVec(uint8_t vector, InterruptHandler handler);

// Device side: request hardware interrupt line 0..15 through the PIC pair.
inline void RaiseIrq(uint8_t line) { PicRequest(line); }

}  // namespace platform
