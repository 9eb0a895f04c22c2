// The DMA controller pair of the AT: an 8237 for the 8-bit channels 0-3 on
// ports 00h-0Fh and one for the 16-bit channels 4-7 on C0h-DFh (every second
// port), cascaded through channel 4, with the page registers at 80h-8Fh.
//
// Modelled: base and current address and count (low byte then high byte
// through the byte flip-flop), mode (transfer type, auto-initialise, address
// decrement), single and all-channel masks, master clear, the terminal-count
// bits of the status register, and transfers pulled one cycle at a time by
// the device on the channel, in the machine time of that device. A channel
// that reaches terminal count without auto-initialise masks itself.
// The address counter wraps within its 64 KB (128 KB for 16-bit channels)
// page: the page register does not count, as on the PC. Not modelled:
// memory-to-memory transfers, demand/block/cascade timing (every transfer is
// one cycle per device request), priorities.
#pragma once
#include <cstdint>

namespace platform {

struct DmaChannelState {
  uint8_t mode;  // as written to the mode register, channel bits cleared
  bool masked;
  uint8_t page;           // page register
  uint16_t base_address;  // as programmed (word address on channels 5-7)
  uint16_t current_address;
  uint16_t base_count;     // transfers - 1, as programmed
  uint16_t current_count;  // counts down; FFFFh after the last transfer
  bool terminal_count;     // reached since the status register was last read
};

// The state of channel 0..7 as it is now (the device on it brought up to
// the present first).
DmaChannelState DmaChannel(uint8_t channel);

// Physical address of the channel's next transfer.
uint32_t DmaNextAddress(uint8_t channel);

}  // namespace platform
