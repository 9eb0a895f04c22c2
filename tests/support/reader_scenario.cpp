/*
 * Keeps one temporary directory for a whole scenario: the constructor fills it with an issue,
 * Write adds files to it, Run starts the reader there and Shot decodes a picture that a run left
 * behind, so Run has to come first.
 */
#include "tests/support/reader_scenario.h"

#include <gtest/gtest.h>

namespace fixtures {

ReaderScenario::ReaderScenario(const IssueFiles& issue) { WriteIssue(Dir(), issue); }

void ReaderScenario::Write(const std::filesystem::path& name,
                           const std::vector<uint8_t>& bytes) const {
  const std::filesystem::path path = Dir() / name;
  std::filesystem::create_directories(path.parent_path());
  WriteBytes(path, bytes);
}

RunResult ReaderScenario::Run(const std::string& script, const MachineEnvironment& machine,
                              const std::vector<std::string>& args) const {
  return RunProgram("vzine", Dir(), args, script, machine);
}

platform::Frame ReaderScenario::Shot(const std::string& name) const {
  platform::Frame frame;
  std::string error;
  if (!platform::ReadPngFile((Dir() / name).string(), frame, error)) {
    ADD_FAILURE() << "shot " << name << ": " << error;
    return {};
  }
  return frame;
}

uint32_t PixelAt(const platform::Frame& frame, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * frame.width + x) * 3;
  // The checked at() takes the pixel's last byte, so a pixel beyond the buffer throws; for width
  // 320, (2, 1) starts at (320 + 2) * 3 = 966.
  const uint8_t* p = &frame.rgb.at(at + 2) - 2;
  return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

}  // namespace fixtures
