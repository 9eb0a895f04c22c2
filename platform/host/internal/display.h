// Internal to platform/: the host side of the screen. A backend shows the
// card's frame (a window, see host_module.h) or only keeps it for screenshots
// (headless).
#pragma once
#include <memory>
#include <string>

namespace platform {

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // An idle step: host events, and the window brought up to date when what
  // the card shows has changed. Returns false once after the user closed the
  // window.
  virtual bool Refresh() = 0;
  // Saves what the screen shows now as a PNG file.
  virtual bool Shot(const std::string& path, std::string& error) = 0;
};

std::unique_ptr<DisplayBackend> MakeHeadlessDisplay();
// The web page's canvas (the web build's window); a desktop window comes
// from the host module (host_module.h).
std::unique_ptr<DisplayBackend> MakeWebDisplay();

// The running backend; nullptr while the machine is stopped.
DisplayBackend* ActiveDisplay();

// True while a real window shows the screen (and can take keys).
bool HostWindowOpen();

// Where `shot NAME.png` goes: the shots directory of the settings (created
// when missing), else the current directory.
std::string ShotPath(const std::string& file_name);

}  // namespace platform
