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
#include <atomic>
#include <cstdint>

#include "platform/cpu.h"
#include "sound/mix_reduce.h"
#include "sound/output_device.h"

namespace sound {

extern uint16_t SbIrq;               // IRQ line of the card, configuration byte 4; 7
extern uint16_t SbDma;               // its 8-bit DMA channel, configuration byte 3; 1
extern uint8_t StereoMixMode;        // 0 plain, 1 Mix, 2 Mix2 (the default)
extern uint8_t PendingTimeConstant;  // waiting to be sent at the next block start; 0 none
extern uint16_t LastBlockLength;     // last length sent with 48h
extern uint16_t LastSb16Length;      // last length sent with C6h
extern uint16_t BlockFrames;         // frames taken into DmaRing since the last block start
extern std::atomic<uint8_t> StopRequest;
extern std::atomic<uint8_t> StopAck;
extern uint8_t TicksSinceIrq;  // timer interrupts since the card's last, up to 100
extern platform::InterruptHandler OldIrqVector;  // nil while the IRQ is not taken
extern bool FilterReset;  // the block filler clears its filter states on its next run

// Registers the four devices, most recently registered first in the list:
// Mix2-DMA-SB-Stereo first, DMA-SB-Mono last.
void RegisterSbDmaOutputs();

// The rates the card gives for a request (mono: one byte a frame).
uint16_t SbMonoRate(uint16_t rate_hz);
uint16_t SbStereoRate(uint16_t rate_hz);

void SetTimeConstant(uint8_t tc);
void ApplyPendingTimeConstant();
void StartBlock(uint16_t frames, bool continuing);
void NextBlock();
void FillRing();
void SbIrqHandler();
void DmaTimerHandler();

// Start-up state of the module (and between tests).
void ResetSbDmaOutputs();

}  // namespace sound
