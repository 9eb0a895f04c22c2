// Internal to platform/: input arriving from the host (window, terminal or
// input script) and requests the script makes of the display.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Keys go into the BIOS keyboard buffer: HostKey (platform/internal/keyboard.h).

// The host pointer in screen pixels of the current video mode, and buttons.
struct HostMouseState {
  int x = 0;
  int y = 0;
  bool left = false;
  bool right = false;
};
const HostMouseState& HostMouse();
void HostMouseMove(int x, int y);
void HostMouseButton(bool right_button, bool down);
// Every change goes to the mouse driver (platform/devices/mouse_driver.h),
// which turns it into INT 33h events; then to the listener, if one is set.
void SetHostMouseListener(std::function<void(const HostMouseState&)> listener);

// `shot NAME.png` of the input script: the display backend saves what the
// screen shows now into VZ_SHOTS/NAME.png.
void SetShotHandler(std::function<void(const std::string& file_name)> handler);
void RequestShot(const std::string& file_name);

// True once an input script was given and every line of it has been used.
bool InputScriptExhausted();
// NoteWaitingForInput and NoteKeyPollEmpty (platform/internal/host_hooks.h)
// end the run when the script is used up.

}  // namespace platform
