// The Sound Blaster outputs that play by DMA: "DMA-SB-Mono", "DMA-SB-Stereo",
// "Mix-DMA-SB-Stereo" and "Mix2-DMA-SB-Stereo". The DMA controller loops
// over DmaRing in auto-initialise mode; whole MixBuffers are converted into
// the ring and the DSP plays blocks of exactly the bytes written since the
// last block. The card's interrupt at each block end starts the next block
// and refills the ring; the timer runs at the tick rate only, for the
// sequencer's tick and a watchdog that restarts the output when the card's
// interrupt fails to come.
//
// Stereo frames go into the ring as the group-B byte, then the group-A
// byte. The card plays the first byte of each pair on the left, so these
// outputs put group B on the left and group A on the right.
#pragma once
#include <cstdint>

#include "platform/cpu.h"
#include "sound/atomic_value.h"
#include "sound/mix_reduce.h"
#include "sound/output_device.h"

namespace sound {

// The DMA outputs' state; the defaults are the start-up values.
struct SbDmaState {
  uint16_t SbIrq = 7;               // IRQ line of the card, configuration byte 4
  uint16_t SbDma = 1;               // its 8-bit DMA channel, configuration byte 3
  uint8_t StereoMixMode = 2;        // 0 plain, 1 Mix, 2 Mix2 (the default)
  uint8_t PendingTimeConstant = 0;  // waiting to be sent at the next block start; 0 none
  uint16_t LastBlockLength = 0;     // last length sent with 48h
  uint16_t LastSb16Length = 0;      // last length sent with C6h
  uint16_t BlockFrames = 0;         // frames taken into DmaRing since the last block start
  AtomicValue<uint8_t> StopRequest{0};
  AtomicValue<uint8_t> StopAck{0};
  uint8_t TicksSinceIrq = 0;  // timer interrupts since the card's last, up to 100
  platform::InterruptHandler OldIrqVector = nullptr;  // nil while the IRQ is not taken
  bool FilterReset = true;         // the block filler clears its filter states on its next run
  OutputFilterState Filter{0, 0};  // the mono block filler's
  StereoState Stereo;              // the stereo block filler's
  bool IrqWasMasked = true;        // the line's mask bit before Start unmasked it
};

namespace state {
extern SbDmaState dma_output;
}
inline SbDmaState& DmaOutput() { return state::dma_output; }

// Registers the four devices, most recently registered first in the list:
// Mix2-DMA-SB-Stereo first, DMA-SB-Mono last.
void RegisterSbDmaOutputs();

void SbIrqHandler();
void DmaTimerHandler();

}  // namespace sound
