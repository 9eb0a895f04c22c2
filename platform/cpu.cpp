// The single virtual CPU: interrupt flag, windows, delivery and vectors.
#include "platform/cpu.h"

#include <array>
#include <atomic>
#include <cstring>

#include "platform/address_space.h"
#include "platform/core/pic.h"
#include "platform/internal/clock.h"
#include "platform/internal/core_parts.h"
#include "platform/internal/far_routines.h"
#include "platform/machine_time.h"

namespace platform {

// The interrupt flag and the nesting depth are only touched by the thread
// that runs the system code; atomics keep them well-defined should a host
// thread ever look.
std::atomic<bool> cpu_detail::interrupt_flag{true};
std::atomic<int> cpu_detail::nesting{0};

namespace {

using cpu_detail::interrupt_flag;
using cpu_detail::nesting;

struct Vector {
  InterruptHandler handler = nullptr;
  FarPointer address;
};
std::array<Vector, 256> vectors;

// The real-mode interrupt table at 0000:0000 mirrors the vectors, so the
// memory image agrees with what 35h returns.
void WriteTableEntry(uint8_t vector, FarPointer address) {
  uint8_t* entry = RealPointer(0, static_cast<uint16_t>(vector * 4));
  entry[0] = address.offset & 0xFF;
  entry[1] = address.offset >> 8;
  entry[2] = address.segment & 0xFF;
  entry[3] = address.segment >> 8;
}

// An interrupt as the CPU takes it: IF cleared, handler run, flags restored
// by its iret (also when the handler leaves by an exception). Interrupts are
// taken only with IF set, so the iret sets it again.
class InterruptFrame {
 public:
  InterruptFrame() {
    interrupt_flag.store(false, std::memory_order_relaxed);
    // One thread writes: a load and a store, not a locked read-modify-write.
    nesting.store(nesting.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  ~InterruptFrame() {
    nesting.store(nesting.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    interrupt_flag.store(true, std::memory_order_relaxed);
  }
  InterruptFrame(const InterruptFrame&) = delete;
  InterruptFrame& operator=(const InterruptFrame&) = delete;
};

using cpu_detail::CanDeliver;

}  // namespace

void ResetCpu() {
  interrupt_flag.store(true, std::memory_order_relaxed);
  nesting.store(0, std::memory_order_relaxed);
  vectors.fill({});
  for (int v = 0; v < 256; ++v) WriteTableEntry(static_cast<uint8_t>(v), {});
}

void DeliverInterrupts() {
  // Each handler's iret leaves the flag and the nesting depth as they were
  // before it, so one test covers every turn of the loop.
  if (!CanDeliver()) return;
  // A handler ends with nothing requested unless an event raised another
  // line meanwhile: the loop's last test is then one load, not a search of
  // both controllers.
  while (PicAnyRequest()) {
    const int vector = PicAcknowledge();
    if (vector < 0) return;
    const InterruptHandler handler = vectors[vector].handler;
    InterruptFrame frame;
    // A vector without a handler behaves as a bare iret: no EOI is sent, so
    // its in-service bit stays set (on a PC the CPU would run off into
    // 0000:0000).
    if (handler) handler();
  }
}

bool InterruptRequestWaiting() { return PicUnmaskedRequest(); }

void cpu_detail::DeliverAtWindow() {
  if (CurrentClockMode() == ClockMode::RealTime) CatchUpWithHost();
  DeliverInterrupts();
}

InterruptHandler GetIntVec(uint8_t vector) { return vectors[vector].handler; }

void SetIntVec(uint8_t vector, InterruptHandler handler) {
  vectors[vector] = {handler, AddressOfHandler(handler)};
  WriteTableEntry(vector, vectors[vector].address);
}

// DOS 25h/35h forms: a far address, which names a handler when it is one of
// ours; any other address is kept as given and runs as a bare iret.
FarPointer GetIntVecAddress(uint8_t vector) { return vectors[vector].address; }

void SetIntVecAddress(uint8_t vector, FarPointer address) {
  vectors[vector] = {HandlerAt(address), address};
  WriteTableEntry(vector, address);
}

}  // namespace platform
