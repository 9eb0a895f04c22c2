// The feedback masks behind Image::Dissolve.
#pragma once
#include <cstdint>

namespace gfx {

// Mask of the maximal-length right-shifting register of `bits` bits (7..32).
uint32_t DissolveMask(uint32_t bits);

}  // namespace gfx
