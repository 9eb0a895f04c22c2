// The SDL host module's one exported symbol: its table of entry points.
// Everything else in the module is hidden; what it needs from the program
// it takes from the program's exported symbols when it is loaded.
#include "platform/host/sdl/sdl_host.h"

#include "platform/host/internal/host_module.h"

extern "C" [[gnu::visibility("default")]] const platform::HostModule* vz_host_module() {
  static const platform::HostModule module{
      platform::HostModuleVersion,  "SDL",
      platform::sdl::MakeDisplay,   platform::sdl::StartLiveAudio,
      platform::sdl::StopLiveAudio, platform::sdl::LiveAudioUnderruns,
  };
  return &module;
}
