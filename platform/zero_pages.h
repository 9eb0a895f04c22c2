// Clearing large blocks without touching them: what the kernel hands out is
// zero until written, and a page first written costs a fault, so a block
// that is cleared by hand at every machine start pays for pages it may
// never use.
#pragma once
#include <cstddef>

namespace platform {

// Zeroes `bytes` at `p`: the whole pages inside go back to the kernel (they
// read as zeros and are faulted in only when written again), the parts of
// pages at either end are cleared by hand. For private memory of the
// process (static arrays, heap blocks), never for shared mappings.
void ZeroPages(void* p, size_t bytes);

}  // namespace platform
