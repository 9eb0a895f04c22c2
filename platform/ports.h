// Port I/O. Every access is an interrupt window; unclaimed ports read FFh.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/machine_time.h"

namespace platform {

uint8_t In8(uint16_t port);
void Out8(uint16_t port, uint8_t value);
uint16_t In16(uint16_t port);
void Out16(uint16_t port, uint16_t value);

// A device model claims a range of ports.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t Read8(uint16_t port) = 0;
  virtual void Write8(uint16_t port, uint8_t value) = 0;
};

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
