// Internal to platform/: the VGA DAC (ports 3C6h..3C9h).
//
// 256 entries of three 6-bit components. Writing 3C8h starts a write sequence
// and writing 3C7h a read sequence at that entry; each sequence moves through
// red, green, blue on port 3C9h and steps to the next entry (wrapping at 255)
// after blue. The two sequences keep their own position, as on the VGA.
#pragma once
#include <array>
#include <cstdint>

#include "platform/ports.h"

namespace platform {

using DacTable = std::array<std::array<uint8_t, 3>, 256>;

class VgaDac : public PortDevice {
 public:
  static constexpr uint16_t MaskPort = 0x3C6;
  static constexpr uint16_t ReadIndexPort = 0x3C7;   // write: start reading; read: state
  static constexpr uint16_t WriteIndexPort = 0x3C8;  // write: start writing; read: index
  static constexpr uint16_t DataPort = 0x3C9;

  uint8_t Read8(uint16_t port) override;
  void Write8(uint16_t port, uint8_t value) override;

  const DacTable& Entries() const { return entries_; }
  uint8_t Mask() const { return mask_; }

 private:
  DacTable entries_{};
  uint8_t mask_ = 0xFF;
  uint8_t write_index_ = 0;
  uint8_t write_component_ = 0;
  uint8_t read_index_ = 0;
  uint8_t read_component_ = 0;
  bool reading_ = false;  // the last index written was the read index
};

}  // namespace platform
