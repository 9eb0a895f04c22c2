/*
 * Keeps a list of live recorders: each PortTrace enrols itself on construction and leaves on
 * destruction, and RecordPortAccess passes every access to all of them.
 */
#include "platform/internal/port_trace.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

std::vector<PortTrace*> live_traces;

}  // namespace

bool ports_detail::traced = false;

PortTrace::PortTrace() {
  live_traces.push_back(this);
  ports_detail::traced = true;
}

PortTrace::~PortTrace() {
  std::erase(live_traces, this);
  // Recomputed from the list, so ending an inner trace keeps an outer one recording.
  ports_detail::traced = !live_traces.empty();
}

std::vector<PortAccess> PortTrace::Writes() const {
  std::vector<PortAccess> writes;
  std::copy_if(accesses_.begin(), accesses_.end(), std::back_inserter(writes),
               [](const PortAccess& a) { return a.write; });
  return writes;
}

void RecordPortAccess(const PortAccess& access) {
  for (PortTrace* trace : live_traces) trace->Record(access);
}

}  // namespace platform
