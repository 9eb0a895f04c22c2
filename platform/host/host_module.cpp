// Loading the desktop host module (see internal/host_module.h), and live
// audio through it.
#include "platform/host/internal/host_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/audio/pcm_mix.h"
#include "platform/audio/resampler.h"
#include "platform/devices/audio_device.h"
#include "platform/devices/video_card.h"
#include "platform/host/audio_status.h"
#include "platform/host/host_input.h"
#include "platform/host/internal/bios_keys.h"
#include "platform/host/internal/display_frame.h"
#include "platform/host/internal/display_geometry.h"
#include "platform/host/png_file.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/machine_parts.h"
#include "platform/settings.h"

namespace platform {
namespace {

// What the module takes from the program. Named here, so that every program
// that can load it links these whatever else it uses; a program linked
// without one could not load the module at all.
struct ModuleImports {
  decltype(&Settings) settings;
  decltype(&ActiveVideoCard) video_card;
  decltype(&ComposeFrame) compose;
  bool (FrameWatcher::*changed)(const VideoCard&);
  decltype(&FrameRect) frame_rect;
  decltype(&PixelUnder) pixel_under;
  decltype(&WritePngFile) write_png;
  decltype(&HostKey) key;
  decltype(&HostMouse) mouse;
  decltype(&HostMouseMove) mouse_move;
  decltype(&HostMouseButton) mouse_button;
  decltype(&BiosKeyForChar) key_for_char;
  decltype(&AudioDevices) audio_devices;
  decltype(&AddPcmListener) add_listener;
  decltype(&RemovePcmListener) remove_listener;
  void (Resampler::*resample)(const float*, size_t, std::vector<float>&);
};
[[gnu::used]] const ModuleImports imports{
    &Settings,     &ActiveVideoCard, &ComposeFrame,      &FrameWatcher::Changed,
    &FrameRect,    &PixelUnder,      &WritePngFile,      &HostKey,
    &HostMouse,    &HostMouseMove,   &HostMouseButton,   &BiosKeyForChar,
    &AudioDevices, &AddPcmListener,  &RemovePcmListener, &Resampler::Process,
};

// Beside the running program (the build directory), or in the private
// library directory of an installed tree, found from the program's own
// place (VZ_HOST_MODULE_DIR, relative to the programs' directory), so that
// neither LD_LIBRARY_PATH nor a run path in the program is needed.
#ifndef VZ_HOST_MODULE_DIR
#define VZ_HOST_MODULE_DIR "../lib/vzine"
#endif
std::filesystem::path BesidePath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(DesktopHostFile) : self.parent_path() / DesktopHostFile;
}

std::filesystem::path ModulePath(bool& beside) {
  const std::filesystem::path here = BesidePath();
  std::error_code ec;
  beside = !here.has_parent_path() || std::filesystem::exists(here, ec);
  if (beside) return here;
  return (here.parent_path() / VZ_HOST_MODULE_DIR / DesktopHostFile).lexically_normal();
}

const HostModule* Load(std::string& error) {
  bool beside = true;
  const std::string path = ModulePath(beside).string();
  // Every symbol at once: a module that does not fit the program fails
  // here, with the name it missed, rather than at its first call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
    if (!beside) error += " (nor is there one beside the program, " + BesidePath().string() + ")";
    return nullptr;
  }
  using Entry = const HostModule* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(handle, HostModuleEntry));
  const HostModule* module = entry != nullptr ? entry() : nullptr;
  if (module == nullptr || module->version != HostModuleVersion) {
    error = path + " is not a host module of this build";
    dlclose(handle);
    return nullptr;
  }
  return module;  // stays loaded: SDL keeps threads and handlers of its own
}

bool live_started = false;

}  // namespace

const HostModule* DesktopHost(std::string& error) {
  static std::string load_error;
  static const HostModule* module = Load(load_error);
  if (module == nullptr) error = load_error;
  return module;
}

void StartLiveAudio() {
  // A virtual clock runs as fast as the CPU allows: nothing to play along.
  if (!Settings().host_audio || Settings().clock != ClockMode::RealTime) return;
  std::string error;
  const HostModule* host = DesktopHost(error);
  if (host == nullptr) {
    std::fprintf(stderr, "vzine: no audio (%s); going on silently\n", error.c_str());
    return;
  }
  host->start_live_audio();
  live_started = true;
}

void StopLiveAudio() {
  if (!live_started) return;
  std::string ignored;
  DesktopHost(ignored)->stop_live_audio();
  live_started = false;
}

uint64_t LiveAudioUnderruns() {
  std::string ignored;
  return live_started ? DesktopHost(ignored)->live_audio_underruns() : 0;
}

}  // namespace platform
