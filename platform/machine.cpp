// Starting and stopping the machine: the core here, then the other parts in
// the order machine_parts.h gives.
#include "platform/machine.h"

#include "platform/internal/clock.h"
#include "platform/internal/core_parts.h"
#include "platform/internal/machine_parts.h"
#include "platform/settings.h"

namespace platform {
namespace {

// Set once the last core part has started, so ResetCore and RestartRunningMachine can tell a core
// running by itself from nothing running.
bool core_running = false;
bool machine_running = false;

}  // namespace

void StartCore() {
  const MachineSettings& settings = Settings();
  // The port table is wiped before any device starts, because ResetPorts drops every claim at
  // once.
  ResetPorts();
  ResetAddressSpace();
  ResetFarRoutines();
  StartClock(settings.clock, settings.audio_lead_ms);
  StartIntServices();
  ResetCpu();
  StartPic();
  StartPit();
  StartDmaController();
  StartSoundBlaster();
  StartBiosTimer();
  StartDosMemory(settings);
  core_running = true;
}

void StopCore() {
  StopDosMemory();
  StopSoundBlaster();
  StopPit();
  StopClock();
  ResetPorts();
  core_running = false;
}

void StartMachine() {
  if (machine_running) StopMachine();
  StartCore();
  StartDosServices();
  StartVideoCard();
  StartSoundDevices();
  StartMouseDriver();
  StartHostBackend();
  StartLiveAudio();
  StartHostAudio();
  StartInputScript();
  machine_running = true;
}

void StopMachine() {
  if (!machine_running) return;
  // Cleared before the parts stop, so a nested call during shutdown returns at once.
  machine_running = false;
  StopInputScript();
  StopHostAudio();
  StopLiveAudio();
  StopHostBackend();
  StopMouseDriver();
  StopSoundDevices();
  StopVideoCard();
  StopDosServices();
  StopCore();
}

void ResetCore() {
  if (core_running) StopCore();
  StartCore();
}

void RestartRunningMachine() {
  // The whole machine is tested first because it includes the core. With neither running nothing
  // starts, so RunProgram can configure before StartMachine.
  if (machine_running) {
    StopMachine();
    StartMachine();
  } else if (core_running) {
    ResetCore();
  }
}

}  // namespace platform
