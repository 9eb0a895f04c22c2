// A scenario: the reader run as a user runs it, on an issue in a directory
// of its own, headless in the virtual clock, with an input script and the
// machine settings given. A new scenario is a few lines:
//
//   fixtures::ReaderScenario scenario;            // SmallIssue in a fresh directory
//   scenario.Write("TEMA.MOD", module_bytes);     // anything else the issue holds
//   const auto run = scenario.Run("wait 3000\nshot menu.png\nkey Esc\n",
//                                 {{"VZ_NO_MOUSE", "1"}});
//   EXPECT_EQ(run.exit_code, 0) << run.err;
//   const platform::Frame menu = scenario.Shot("menu.png");
//
// The directory (shots, velozine.exp, a VZ_WAV capture given as a relative
// name) lives as long as the object; Run may be called again on it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/png_file.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/program_run.h"

namespace fixtures {

class ReaderScenario {
 public:
  explicit ReaderScenario(const IssueFiles& issue = SmallIssue());

  const std::filesystem::path& Dir() const { return dir_.path(); }

  // Writes a file into the issue directory; `name` may hold folders
  // ("mods/TEMA.MOD"), which are made as needed.
  void Write(const std::filesystem::path& name, const std::vector<uint8_t>& bytes) const;

  // Runs vzine in the issue directory. `machine` adds VZ_* settings to the
  // headless defaults; `args` is the reader's command line.
  RunResult Run(const std::string& script = "", const MachineEnvironment& machine = {},
                const std::vector<std::string>& args = {}) const;

  // A picture a shot line wrote. A missing or unreadable file fails the
  // test and gives an empty frame.
  platform::Frame Shot(const std::string& name) const;

 private:
  TempDir dir_;
};

// The colour of pixel (x, y) of a frame, as 0xRRGGBB.
uint32_t PixelAt(const platform::Frame& frame, int x, int y);

}  // namespace fixtures
