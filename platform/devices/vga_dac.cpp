#include "platform/devices/internal/vga_dac.h"

namespace platform {

uint8_t VgaDac::Read8(uint16_t port) {
  switch (port) {
    case MaskPort:
      return mask_;
    case ReadIndexPort:
      // DAC state register: 3 after a read index was set, 0 after a write index.
      return reading_ ? 0x03 : 0x00;
    case WriteIndexPort:
      return write_index_;
    case DataPort: {
      const uint8_t value = entries_[read_index_][read_component_];
      if (++read_component_ == 3) {
        read_component_ = 0;
        ++read_index_;
      }
      return value;
    }
    default:
      return 0xFF;
  }
}

void VgaDac::Write8(uint16_t port, uint8_t value) {
  switch (port) {
    case MaskPort:
      mask_ = value;
      break;
    case ReadIndexPort:
      read_index_ = value;
      read_component_ = 0;
      reading_ = true;
      break;
    case WriteIndexPort:
      write_index_ = value;
      write_component_ = 0;
      reading_ = false;
      break;
    case DataPort:
      // The DAC keeps the low six bits of each component.
      entries_[write_index_][write_component_] = value & 0x3F;
      if (++write_component_ == 3) {
        write_component_ = 0;
        ++write_index_;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
