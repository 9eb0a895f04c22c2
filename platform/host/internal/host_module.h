// Internal to platform/: the seam between the machine and a host that shows
// a window and plays live sound.
//
// The machine itself needs neither: renders, checks and headless runs only
// keep frames and write files. A host that does is a HostModule, a table of
// entry points. The desktop host (host/sdl/) is built as a shared module of
// its own, vzine-sdl.so beside the programs, and loaded only when a window
// or live audio is wanted, so that a program that never opens one never
// loads SDL and the libraries behind it. The module calls back into the
// program (settings, input, the mix) through the program's exported symbols.
// The web build has no module: its host (display_web.cpp, audio_web.cpp)
// is linked in, and host_module.cpp is left out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/internal/display.h"

namespace platform {

// Raised whenever the table or a type it hands over changes shape: a module
// of another build is refused rather than called.
constexpr uint32_t HostModuleVersion = 1;

struct HostModule {
  uint32_t version;  // HostModuleVersion of the build that made it
  const char* name;  // for messages: "SDL"
  // A window showing the card's frame and taking keys and the pointer;
  // nullptr, with the reason in `error`, when none can be opened.
  std::unique_ptr<DisplayBackend> (*make_display)(std::string& error);
  // Live audio: from the machine's start to its stop, listens to the mix and
  // opens the host's sound card at the first sound.
  void (*start_live_audio)();
  void (*stop_live_audio)();
  // Times the card found no frames while sound was playing.
  uint64_t (*live_audio_underruns)();
};

// The desktop host, loaded at the first call; nullptr, with the reason in
// `error`, when it cannot be loaded. Later calls give the same answer.
const HostModule* DesktopHost(std::string& error);

// The module's file name, and the one entry point it exports (a function
// taking nothing and returning `const HostModule*`).
inline constexpr const char* DesktopHostFile = "vzine-sdl.so";
inline constexpr const char* HostModuleEntry = "vz_host_module";

}  // namespace platform
