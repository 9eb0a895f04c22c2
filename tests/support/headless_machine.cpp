/*
 * Replaces the process-wide machine with a headless one. Constructor and Restart share one path:
 * stop the old machine, configure, start, then renew the heap. Since that machine is global, a
 * second live object would stop the first one's. The script file stays with the object because the
 * settings carry only its path.
 */
#include "tests/support/headless_machine.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "mem/heap.h"
#include "platform/machine.h"
#include "tests/support/scratch_drive.h"

namespace fixtures {

platform::MachineSettings HeadlessSettings() {
  platform::MachineSettings settings;
  settings.headless = true;
  settings.clock = platform::ClockMode::Virtual;
  return settings;
}

ScriptFile::ScriptFile(std::string_view script) {
  path_ = HostTempDirectory() + "/vz-input-XXXXXX";
  // mkstemp creates the file and writes its unique name into path_ in place.
  const int fd = mkstemp(path_.data());
  if (fd < 0) throw std::runtime_error("mkstemp " + path_);
  close(fd);
  std::ofstream(path_, std::ios::binary) << script;
}

ScriptFile::~ScriptFile() { std::remove(path_.c_str()); }

HeadlessMachine::HeadlessMachine(const platform::MachineSettings& settings,
                                 std::string_view script) {
  Restart(settings, script);
}

HeadlessMachine::~HeadlessMachine() {
  platform::StopMachine();
  platform::ConfigureMachine(platform::MachineSettings{});
}

void HeadlessMachine::Restart(const platform::MachineSettings& settings, std::string_view script) {
  platform::StopMachine();
  platform::MachineSettings chosen = settings;
  // The old script is deleted only once the machine that was given its path has stopped.
  script_.reset();
  if (!script.empty()) {
    script_.emplace(script);
    chosen.input_script = script_->Path();
  }
  platform::ConfigureMachine(chosen);
  platform::StartMachine();
  mem::RestartMemory(chosen.heap_bytes);
}

}  // namespace fixtures
