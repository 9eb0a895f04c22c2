// Internal to platform/: the live port-trace recorders.
#pragma once
#include "platform/ports.h"

namespace platform {

// Appends the access to every PortTrace alive; nested traces each see all
// accesses made while they live.
void RecordPortAccess(const PortAccess& access);
// ports_detail::traced (ports.h) is true while some PortTrace lives: the
// port path records only then.

}  // namespace platform
