// The interrupt controllers' masks, end-of-interrupt, and the vectors of a
// sound card's IRQ line.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

namespace sound {

// Line 0..15; a slave line (8..15) also unmasks the cascade, line 2.
void UnmaskIrq(uint8_t line);
// A slave line leaves the cascade's mask as it is.
void MaskIrq(uint8_t line);
// Vector 08h + line below 8, 68h + line from 8 (70h..77h); returns the old.
platform::InterruptHandler SetIrqVector(uint8_t line, platform::InterruptHandler handler);
// Non-specific EOI: to the slave first for lines 8..15, then the master.
void EndOfInterrupt(uint8_t line);

}  // namespace sound
