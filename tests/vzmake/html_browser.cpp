/*
 * Runs Chromium as a shell command once per page and hands back a picture or the DOM text, with a
 * pixel count to compare pictures. Shot and Dom both get their command line from Command and run
 * in the same work directory. They share its profile and picture file, so calls on one Browser
 * have to follow one another.
 */
#include "tests/vzmake/html_browser.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host/png_file.h"
#include "tests/support/program_run.h"

namespace vzmake_tests {

namespace fs = std::filesystem;

// A non-empty CHROMIUM wins and is returned without looking at the disk; an empty one counts as
// unset and the search goes on to PATH.
std::optional<std::string> FindChromium() {
  if (const char* given = std::getenv("CHROMIUM"); given != nullptr && *given) return given;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    // With no further colon, find gives npos and min turns that into the string's end. For "/a:/b"
    // the pieces are 0-2 and 3-5, then start becomes 6 and the loop ends.
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "chromium";
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

Browser::Browser(std::string program, fs::path work)
    : program_(std::move(program)), work_(std::move(work)) {}

std::string Browser::Command(const std::string& options, const fs::path& page) const {
  // As root the sandbox cannot start; a profile of its own keeps parallel
  // tests apart. The virtual time budget lets web fonts load before the
  // shot or the dump.
  return fixtures::Quote(program_) +
         " --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run"
         " --disable-extensions --force-device-scale-factor=1 --virtual-time-budget=5000"
         " --user-data-dir=" +
         fixtures::Quote((work_ / "profile").string()) + " " + options + " " +
         fixtures::Quote("file://" + fs::absolute(page).string());
}

platform::Frame Browser::Shot(const fs::path& page, int width, int height,
                              std::string& error) const {
  const fs::path file = work_ / "shot.png";
  std::error_code ec;
  // The file name is the same for each shot, so an old picture left here could pass for the result
  // of a run that wrote none.
  fs::remove(file, ec);
  const fixtures::RunResult run = fixtures::RunShell(
      work_, Command("--window-size=" + std::to_string(width) + "," + std::to_string(height) +
                         " --screenshot=" + fixtures::Quote(file.string()),
                     page));
  platform::Frame frame;
  if (run.exit_code != 0 || !platform::ReadPngFile(file.string(), frame, error)) {
    error += run.err;
    return {};
  }
  return frame;
}

std::string Browser::Dom(const fs::path& page, std::string& error) const {
  const fixtures::RunResult run = fixtures::RunShell(work_, Command("--dump-dom", page));
  // The output is returned even after a failed run, and error is left alone on success.
  if (run.exit_code != 0) error = run.err;
  return run.out;
}

size_t DifferingPixels(const platform::Frame& actual, int ax, int ay,
                       const platform::Frame& expected, int ex, int ey, int width, int height,
                       int tolerance) {
  size_t differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int px = ax + x, py = ay + y, qx = ex + x, qy = ey + y;
      // Only the right and bottom edges are tested, so offsets must not be negative. An empty
      // frame makes the whole area count as differing.
      if (px >= actual.width || py >= actual.height || qx >= expected.width ||
          qy >= expected.height) {
        ++differing;
        continue;
      }
      const uint8_t* a = &actual.rgb[3 * (size_t(py) * actual.width + px)];
      const uint8_t* b = &expected.rgb[3 * (size_t(qy) * expected.width + qx)];
      for (int c = 0; c < 3; ++c) {
        if (std::abs(a[c] - b[c]) > tolerance) {
          ++differing;
          // One component over the tolerance is enough; going on could count the same pixel up to
          // three times.
          break;
        }
      }
    }
  }
  return differing;
}

}  // namespace vzmake_tests
