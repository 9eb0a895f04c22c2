// Port I/O. Every access is an interrupt window; unclaimed ports read FFh.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine_time.h"

namespace platform {

class PortDevice;

inline uint8_t In8(uint16_t port);
inline void Out8(uint16_t port, uint8_t value);
uint16_t In16(uint16_t port);
void Out16(uint16_t port, uint16_t value);

// A device model claims a range of ports.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t Read8(uint16_t port) = 0;
  virtual void Write8(uint16_t port, uint8_t value) = 0;
};

// Out8 is inline: a timer-driven output writes its device and the PIC at
// every sample. The write happens first and the window follows: the CPU
// takes a pending interrupt at the boundary after the out instruction.
namespace ports_detail {
extern PortDevice* claims[0x10000];
extern bool traced;  // some PortTrace lives
void TracedOut8(uint16_t port, uint8_t value);
uint8_t TracedIn8(uint16_t port);
// The access itself, without trace or window.
inline uint8_t Read(uint16_t port) {
  PortDevice* device = claims[port];
  return device ? device->Read8(port) : 0xFF;  // an open bus reads all ones
}
inline void Write(uint16_t port, uint8_t value) {
  if (PortDevice* device = claims[port]) device->Write8(port, value);
}
}  // namespace ports_detail

// In8 too: the AdLib output times its register writes with 41 status reads
// a sample, the Sound Blaster outputs poll the DSP's status.
inline uint8_t In8(uint16_t port) {
  if (ports_detail::traced) [[unlikely]] {
    return ports_detail::TracedIn8(port);
  }
  const uint8_t value = ports_detail::Read(port);
  InterruptWindow();
  return value;
}

inline void Out8(uint16_t port, uint8_t value) {
  if (ports_detail::traced) [[unlikely]] {
    ports_detail::TracedOut8(port, value);
    return;
  }
  ports_detail::Write(port, value);
  InterruptWindow();
}

// Claims ports first..last for `device` (which must outlive the claim).
void AttachPorts(uint16_t first, uint16_t last, PortDevice* device);
void DetachPorts(PortDevice* device);

struct PortAccess {
  MachineTicks time;
  uint16_t port;
  uint16_t value;
  bool write;
  uint8_t width;  // 8 or 16
  bool operator==(const PortAccess& o) const {
    return port == o.port && value == o.value && write == o.write && width == o.width;
  }
};

// Records every port access while it lives (tests assert exact sequences).
class PortTrace {
 public:
  PortTrace();
  ~PortTrace();
  PortTrace(const PortTrace&) = delete;
  PortTrace& operator=(const PortTrace&) = delete;
  const std::vector<PortAccess>& Accesses() const { return accesses_; }
  std::vector<PortAccess> Writes() const;
  void Clear() { accesses_.clear(); }
  void Record(const PortAccess& access) { accesses_.push_back(access); }

 private:
  std::vector<PortAccess> accesses_;
};

}  // namespace platform
