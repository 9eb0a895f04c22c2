// NewImage: an off-screen image of the first storage class that fits,
// memory before disk.
#pragma once
#include <cstdint>
#include <memory>

#include "gfx/offscreen_image.h"

namespace gfx {

// With n = w x h and A = the largest free heap block - reserve: above 65520
// bytes a RowImage when A >= 4h + n + 10, else a SwapImage; otherwise a
// LinearImage when A >= n + 10 and w <= 16380, else a SwapImage. Width and
// Height are set, then Allocate stores its code in GraphError, which the
// caller checks. `reserve` is heap that must stay free (the size of a second
// image made right after this one).
std::unique_ptr<OffscreenImage> NewImage(uint16_t w, uint16_t h, uint32_t reserve);

}  // namespace gfx
