// Internal to platform/: input arriving from the host (window, terminal or
// input script) and requests the script makes of the display.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Keys: the BIOS keyboard buffer word (scan code << 8 | ascii) of a key.
void HostKey(uint8_t ascii, uint8_t scan_code);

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
// The program waits for input and none is pending: when the script is used up
// this ends the run with "input script ended" and exit code 124.
//
// "Used up" means every line applied and one idle step more (the last wait
// has run out). Then the run ends at the first of: ReadKey finding the
// keyboard buffer empty; NoteWaitingForInput with the buffer empty; or
// KeyPressed returning false once 250 ms of machine time have passed since
// (a polling loop's grace to act on the last commands). A loop that also
// reads the mouse queue calls this when neither a key nor a mouse event is
// pending; it returns at once otherwise.
void NoteWaitingForInput();

}  // namespace platform
