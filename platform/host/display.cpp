/*
 * Picks the display for the run and ties it to the machine. StartHostBackend makes a window unless
 * the run is headless, falls back to a headless display, then installs an idle hook that refreshes
 * it and a handler that saves shots. Both work on the one active_display, which StopHostBackend
 * destroys after detaching them.
 */
#include "platform/host/internal/display.h"

#include <cstdio>
#include <filesystem>

#include "platform/host/host_input.h"
#include "platform/host/internal/host_module.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/machine_parts.h"
#include "platform/program.h"
#include "platform/settings.h"

namespace platform {

namespace {

std::unique_ptr<DisplayBackend> active_display;
bool window_open = false;
int refresh_hook = -1;

void RefreshDisplay() {
  if (active_display && !active_display->Refresh()) {
    // The window was closed: end the run as DOS function 4Ch would, so the
    // exit handlers stop the music and restore the machine.
    Exit(0);
  }
}

void SaveShot(const std::string& file_name) {
  if (!active_display) return;
  std::string error;
  if (!active_display->Shot(ShotPath(file_name), error)) {
    std::fprintf(stderr, "shot %s: %s\n", file_name.c_str(), error.c_str());
  }
}

}  // namespace

DisplayBackend* ActiveDisplay() { return active_display.get(); }

bool HostWindowOpen() { return window_open; }

std::string ShotPath(const std::string& file_name) {
  const std::string& dir = Settings().shots_dir;
  if (dir.empty()) return file_name;
  std::error_code ignored;
  // A failure is ignored here, and the path is returned all the same.
  std::filesystem::create_directories(dir, ignored);
  return (std::filesystem::path(dir) / file_name).string();
}

void StartHostBackend() {
  window_open = false;
  if (!Settings().headless) {
    std::string error;
#ifdef __EMSCRIPTEN__
    active_display = MakeWebDisplay();
#else
    if (const HostModule* host = DesktopHost(error)) active_display = host->make_display(error);
#endif
    // Set before the headless fallback, so it stays false when only that display exists.
    window_open = active_display != nullptr;
    if (!active_display) {
      std::fprintf(stderr, "vzine: no window (%s); the screen is kept for shots only\n",
                   error.c_str());
    }
  }
  if (!active_display) active_display = MakeHeadlessDisplay();
  refresh_hook = AddIdleHook(RefreshDisplay);
  SetShotHandler(SaveShot);
}

void StopHostBackend() {
  SetShotHandler(nullptr);
  if (refresh_hook >= 0) RemoveIdleHook(refresh_hook);
  // -1 marks that no hook is installed, so stopping twice is harmless.
  refresh_hook = -1;
  active_display.reset();
  window_open = false;
}

}  // namespace platform
