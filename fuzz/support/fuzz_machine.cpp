/*
 * Brings up one headless machine per process, on first request, and mounts a fresh host directory
 * as its DOS drive. Inputs are then written through the DOS calls on that drive. A failed mount,
 * create or short write aborts.
 */
#include "fuzz/support/fuzz_machine.h"

#include <cstdlib>
#include <filesystem>

#include "mem/heap.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace fuzz {
namespace {

std::string& ScratchHost() {
  static std::string host;
  return host;
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchHost(), ignored);
}

}  // namespace

std::string MakeScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  const bool chosen = tmp != nullptr && *tmp;
  // A non-empty TMPDIR is the only parent tried; otherwise /tmp is the fallback when /dev/shm
  // fails.
  for (const std::string& parent : {chosen ? std::string(tmp) : "/dev/shm", std::string("/tmp")}) {
    std::string host = parent + "/vzfuzzXXXXXX";
    if (mkdtemp(host.data()) != nullptr) return host;
    if (chosen) break;
  }
  return {};
}

const std::string& StartFuzzMachine(uint32_t heap_bytes) {
  // The initialiser runs once, so the first caller's heap size holds: after StartPlayerOnce asks
  // for 8 MiB, the 4 MiB from WriteScratchFile changes nothing.
  static const std::string root = [heap_bytes] {
    platform::MachineSettings settings;
    settings.headless = true;
    settings.clock = platform::ClockMode::Virtual;
    settings.heap_bytes = heap_bytes;
    platform::ConfigureMachine(settings);
    platform::StartMachine();
    mem::RestartMemory(heap_bytes);
    mem::LinkMemoryLists();
    const std::string host = MakeScratchDirectory();
    if (host.empty()) std::abort();
    // Filled before the handler is registered: the string is then constructed first and so
    // destroyed only after RemoveScratch has used it.
    ScratchHost() = host;
    std::atexit(RemoveScratch);
    std::string dos_root = platform::DosMountHostDirectory(host);
    if (dos_root.empty()) std::abort();
    if (dos_root.back() != '\\') dos_root += '\\';
    return dos_root;
  }();
  return root;
}

std::string WriteScratchFile(const std::string& file_name, const uint8_t* data, size_t size) {
  const std::string name = StartFuzzMachine(4u << 20) + file_name;
  platform::DosHandle handle = 0;
  if (platform::DosCreate(name, handle) != 0) std::abort();
  uint32_t done = 0;
  platform::DosWrite(handle, data, static_cast<uint32_t>(size), done);
  if (done != size) std::abort();
  platform::DosClose(handle);
  return name;
}

}  // namespace fuzz
