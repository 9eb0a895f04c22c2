// The DSP commands that play the DMA ring block by block, for each DSP
// generation: the time constant (sent at a block start, never in the middle
// of one), the single-cycle (14h), high-speed (48h + 91h) and version-4
// stereo auto-initialised (C6h, then 45h to go on) blocks, and the step the
// card's interrupt takes at each block end.
#pragma once
#include <cstdint>

namespace sound {

void SetTimeConstant(uint8_t tc);
void ApplyPendingTimeConstant();
// A block of `frames` frames; `continuing`: the one before it has just
// ended, so an unchanged length need not be sent again. Fewer than 10
// frames start nothing.
void StartBlock(uint16_t frames, bool continuing);
// At a block end: the frames taken since the last block start become the
// next block, and the ring is refilled. With none (an underrun), two fills
// are tried; still none and the output goes idle.
void NextBlock();

}  // namespace sound
