// Internal to platform/: the live port-trace recorders.
#pragma once
#include "platform/ports.h"

namespace platform {

// Appends the access to every PortTrace alive; nested traces each see all
// accesses made while they live.
void RecordPortAccess(const PortAccess& access);
// True while some PortTrace lives: the port path records only then.
extern bool port_traces_live;

}  // namespace platform
