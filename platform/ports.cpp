// Port I/O dispatch to the device models.
#include "platform/ports.h"

#include <algorithm>

#include "platform/cpu.h"
#include "platform/internal/core_parts.h"
#include "platform/internal/port_trace.h"
#include "platform/zero_pages.h"

namespace platform {

PortDevice* ports_detail::claims[0x10000] = {};

namespace {

using ports_detail::claims;
// One past the highest port ever claimed since the reset: the PC's devices
// sit below 400h, so a detach need not walk all 65,536 entries.
uint32_t claimed_end = 0;

using ports_detail::Read;
using ports_detail::Write;

}  // namespace

void ResetPorts() {
  ZeroPages(claims, sizeof claims);  // null pointers
  claimed_end = 0;
}

void AttachPorts(uint16_t first, uint16_t last, PortDevice* device) {
  for (uint32_t port = first; port <= last; ++port) claims[port] = device;
  if (first <= last) claimed_end = std::max(claimed_end, uint32_t{last} + 1);
}

void DetachPorts(PortDevice* device) {
  for (uint32_t port = 0; port < claimed_end; ++port) {
    if (claims[port] == device) claims[port] = nullptr;
  }
}

// The access happens first and the window follows: the CPU takes a pending
// interrupt at the boundary after the in/out instruction.
uint8_t ports_detail::TracedIn8(uint16_t port) {
  const uint8_t value = Read(port);
  RecordPortAccess({Now(), port, value, false, 8});
  InterruptWindow();
  return value;
}

void ports_detail::TracedOut8(uint16_t port, uint8_t value) {
  RecordPortAccess({Now(), port, value, true, 8});
  Write(port, value);
  InterruptWindow();
}

// A 16-bit access is the byte at `port` and the byte at `port + 1`, as the
// ISA bus splits it for 8-bit devices.
uint16_t In16(uint16_t port) {
  const uint16_t value =
      static_cast<uint16_t>(Read(port) | (Read(static_cast<uint16_t>(port + 1)) << 8));
  if (ports_detail::traced) RecordPortAccess({Now(), port, value, false, 16});
  InterruptWindow();
  return value;
}

void Out16(uint16_t port, uint16_t value) {
  if (ports_detail::traced) RecordPortAccess({Now(), port, value, true, 16});
  Write(port, value & 0xFF);
  Write(static_cast<uint16_t>(port + 1), value >> 8);
  InterruptWindow();
}

}  // namespace platform
