// Runs the built programs as a user would, in a directory of their own, and
// captures what they print.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fixtures {

struct RunResult {
  int exit_code = -1;  // the exit status, or 128 + the signal that ended the program
  std::string out;     // standard output
  std::string err;     // standard error
};

// VZ_* machine settings for one run, e.g. {{"VZ_NO_MOUSE", "1"}}.
using MachineEnvironment = std::map<std::string, std::string>;

// Runs build/<program> with `args` in `dir`, headless in the virtual clock,
// with `script` as its input (an empty script when none: the first wait for
// input ends the run with 124) and `stdin_text` on standard input. Shots go
// to `dir`. The caller's own VZ_* variables are not passed on, so a
// developer's settings cannot change what a test sees; `env` adds to the
// headless defaults or overrides them.
RunResult RunProgram(const std::string& program, const std::filesystem::path& dir,
                     const std::vector<std::string>& args = {}, const std::string& script = "",
                     const MachineEnvironment& env = {}, const std::string& stdin_text = "");

// Runs a shell command line in `dir` and captures its standard output and
// error (the line may redirect either itself, to /dev/full say).
RunResult RunShell(const std::filesystem::path& dir, const std::string& command);

// build/<program>, and a word quoted for the shell.
std::string ProgramPath(const std::string& program);
std::string Quote(const std::string& s);

// A fresh temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

}  // namespace fixtures
