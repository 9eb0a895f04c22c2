// The DMA controller as the DMA outputs program it, and DmaRing: 3500 bytes
// of conventional memory inside one 64 KB physical page, allocated once on
// the music path and kept for the whole run.
#pragma once
#include <cstdint>

#include "platform/address_space.h"
#include "platform/dos/memory.h"

namespace sound {

constexpr uint16_t DmaRingBytes = 3500;

// Where the ring is. Page form: segment = page x 1000h, offset = the
// address within the page.
struct DmaRingState {
  platform::FarPointer DmaRing;
  platform::FarPointer DmaWritePointer;
  uint32_t DmaRingEnd = 0;  // offset just past the ring (10000h when it ends a page)
  bool Allocated = false;
  platform::DosBlock Block;  // what DOS gave for it
};

namespace state {
extern DmaRingState ring;
}
inline DmaRingState& Ring() { return state::ring; }

// Channels 0, 1, 3 and 5..7; 2 and 4 are left alone. `count` is length - 1.
void ProgramDma(uint8_t channel, uint8_t mode, uint8_t page, uint16_t address, uint16_t count);
void ProgramDmaBuffer(uint8_t channel, uint8_t mode, platform::FarPointer buffer, uint16_t length);

// Takes the ring (once) and resets the output's hooks: an empty tick
// procedure and a buffer source that answers nil. False when DOS has no
// memory for it.
bool AllocateDmaRing();
bool DmaRingAllocated();
// StartOutput's step: the write pointer at the start and every byte 80h.
void ResetDmaRingContents();
// The DMA outputs' ring filler: takes the next buffer through NextBuffer
// (its frames count towards BlockFrames) and writes what the ring has room
// for, reduced to bytes, at the write pointer (dma_ring_fill.cpp).
void FillRing();

}  // namespace sound
