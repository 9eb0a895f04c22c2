// Internal to platform/: the device side of a DMA channel (the controller in
// core/, the cards in devices/).
//
// A device on a channel pulls its transfers when its own clock says they
// happen. Before the program touches the channel's registers (or reads its
// current count) the controller asks the device to catch up to the present,
// so every register access sees the transfers made up to that moment; when
// the channel is unmasked the device is told, so a device that found it
// masked can go on.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

class DmaRequester {
 public:
  virtual ~DmaRequester() = default;
  virtual void DmaCatchUp() = 0;
  virtual void DmaChannelReady() = 0;
};

// One device per channel (nullptr detaches).
void AttachDmaRequester(uint8_t channel, DmaRequester* device);

// One read cycle (memory to device) on `channel`: the byte at the current
// address, or on channels 5-7 the low byte of the word there (an 8-bit
// device on a 16-bit channel sees only the low data lines). False, with
// nothing moved, when the channel is masked or not programmed for a read.
bool DmaReadCycle(uint8_t channel, uint8_t& value);
// Up to `max` read cycles in a row into `out`, as that many DmaReadCycle
// calls would make them: the count made, fewer when the channel masks itself
// at terminal count (without auto-initialise) or is closed.
size_t DmaReadBlock(uint8_t channel, uint8_t* out, size_t max);

}  // namespace platform
