// A key waits in the BIOS keyboard buffer (head and tail at 0040:001Ah and
// 0040:001Ch differ). Enables interrupts before it returns.
#pragma once

namespace sound {

bool KeyWaiting();

}  // namespace sound
