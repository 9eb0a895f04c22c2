// Headless Chromium for the web site tests, driven by its command line:
// screenshots and the DOM after the page has loaded (fonts included).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/png_file.h"

namespace vzmake_tests {

// The browser's path ($CHROMIUM, else chromium on the PATH), or nothing.
std::optional<std::string> FindChromium();

class Browser {
 public:
  // `work` holds the browser's profile (a fresh one per test).
  Browser(std::string program, std::filesystem::path work);

  // A width x height shot of the page; empty frame (width 0) on failure,
  // with the browser's output in `error`.
  platform::Frame Shot(const std::filesystem::path& page, int width, int height,
                       std::string& error) const;
  // The DOM as serialized once the page's scripts and fonts have run.
  std::string Dom(const std::filesystem::path& page, std::string& error) const;

 private:
  std::string Command(const std::string& options, const std::filesystem::path& page) const;

  std::string program_;
  std::filesystem::path work_;
};

// How many pixels of `actual` inside (0, 0)-(width, height) differ from
// `expected` at (ex, ey) + the same offset by more than `tolerance` in a
// component. Pixels outside either frame count as differing.
size_t DifferingPixels(const platform::Frame& actual, int ax, int ay,
                       const platform::Frame& expected, int ex, int ey, int width, int height,
                       int tolerance);

}  // namespace vzmake_tests
