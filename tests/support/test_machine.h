// The one way a test, a fuzz target or a benchmark starts its machine: the
// settings say what differs (heap size, sound card, video card, mouse), the
// parts say whether the whole PC starts or only its core. Header only and
// free of GoogleTest, so that fuzz/ and bench/ start theirs the same way.
//
// With an input script and a clean stop at the end of scope, see
// tests/support/headless_machine.h; with a scratch DOS drive, see
// tests/support/scratch_drive.h.
#pragma once
#include <cstdint>
#include <string>

#include "gfx/graph_error.h"
#include "mem/heap.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace fixtures {

// Headless, virtual clock, a main heap of heap_bytes, every other setting at
// its default.
inline platform::MachineSettings HeadlessSettings(
    uint32_t heap_bytes = platform::MachineSettings{}.heap_bytes) {
  platform::MachineSettings settings;
  settings.headless = true;
  settings.clock = platform::ClockMode::Virtual;
  settings.heap_bytes = heap_bytes;
  return settings;
}

enum class MachineParts {
  Whole,     // the PC, its BIOS and DOS, with a fresh main heap
  CoreOnly,  // the CPU, clock, ports, PIC, PIT and DMA, for the core's own tests
};

// Stops whatever machine runs (with its mounts) and starts a fresh one with
// `settings`. A whole machine gets a fresh main heap of settings.heap_bytes
// and no graphics error pending.
inline void StartHeadless(const platform::MachineSettings& settings,
                          MachineParts parts = MachineParts::Whole) {
  platform::StopMachine();
  platform::ConfigureMachine(settings);
  if (parts == MachineParts::CoreOnly) {
    platform::ResetCore();
    return;
  }
  platform::StartMachine();
  mem::RestartMemory(settings.heap_bytes);
  gfx::TakeGraphError();
}

// Mounts the host directory `host` as a DOS drive of the running machine and
// returns its root with the trailing backslash ("D:\"), or "" when it cannot.
inline std::string MountScratch(const std::string& host) {
  std::string root = platform::DosMountHostDirectory(host);
  if (!root.empty() && root.back() != '\\') root += '\\';
  return root;
}

}  // namespace fixtures
