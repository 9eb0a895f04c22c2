// The machine a test runs on, in one place.
//
// Every fixture starts its machine through StartHeadless
// (tests/support/test_machine.h). In-process: a HeadlessMachine object starts a headless machine in the
// virtual clock with the settings given and a fresh main heap, and stops it
// again when it goes out of scope, putting the default settings back so that
// nothing leaks into the next test:
//
//   fixtures::HeadlessMachine machine;                 // a well-equipped PC
//   platform::MachineSettings s = fixtures::HeadlessSettings();
//   s.mouse_driver = false;
//   machine.Restart(s, "mouse 10 10\nclick 20 20\n");  // another PC, scripted input
//
// As a user runs the reader (a separate process, with an issue directory and
// an input script), see tests/support/reader_scenario.h.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings.h"
#include "tests/support/test_machine.h"

namespace fixtures {

// A temporary file holding an input script, removed with the object. Create
// it in the test itself, not in a death test's child (which never returns to
// remove it).
class ScriptFile {
 public:
  explicit ScriptFile(std::string_view script);
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

class HeadlessMachine {
 public:
  // Stops whatever machine runs (with its mounts), then starts this one.
  // A non-empty `script` becomes the machine's input script; with none,
  // the first wait for input ends the program with 124, as for a user.
  explicit HeadlessMachine(const platform::MachineSettings& settings = HeadlessSettings(),
                           std::string_view script = {});
  ~HeadlessMachine();
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;

  // A fresh machine with other settings (and script), as the constructor.
  void Restart(const platform::MachineSettings& settings, std::string_view script = {});

 private:
  std::optional<ScriptFile> script_;
};

// A whole machine with an 8 MiB heap and the player at its start-up values:
// memory lists linked, the period table built, the player state fresh.
void StartPlayerMachine();

}  // namespace fixtures
