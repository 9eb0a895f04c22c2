// Internal to the host room: the mix's own reset, for the machine's start.
#pragma once

namespace platform {

// Drops every stream and counts host frames from 0 again.
void ResetDevicePcm();

}  // namespace platform
