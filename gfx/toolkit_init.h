// The graphics toolkit's module initialisation, second in the start-up order
// (after the console): the credit check first, then a clear GraphError.
#pragma once

namespace gfx {

void InitToolkit();

}  // namespace gfx
