/*
 * Starts and stops the machine a test runs on, with an optional input script kept in a temporary
 * file. Construction goes through Restart, which stops the running machine, replaces the script
 * file and only then starts the new machine, because the settings carry just the script's path.
 */
#include "tests/support/headless_machine.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "mem/heap.h"
#include "platform/machine.h"
#include "player/period_tables.h"
#include "player/player.h"
#include "tests/support/scratch_drive.h"

namespace fixtures {

ScriptFile::ScriptFile(std::string_view script) {
  path_ = HostTempDirectory() + "/vz-input-XXXXXX";
  // mkstemp fills in the X's within path_ itself, which then holds the real name; the descriptor
  // can be closed because the stream reopens the file by name.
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
  platform::StopMachine();  // before its script file goes
  platform::MachineSettings chosen = settings;
  script_.reset();
  if (!script.empty()) {
    script_.emplace(script);
    chosen.input_script = script_->Path();
  }
  StartHeadless(chosen);
}

void StartPlayerMachine() {
  StartHeadless(HeadlessSettings(8u << 20));
  mem::LinkMemoryLists();
  player::BuildPeriodToNote();
  player::ActivePlayer() = {};
}

}  // namespace fixtures
