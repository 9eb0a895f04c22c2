// Runs the built programs as a user would, in a directory of their own, and
// captures what they print.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs build/<program> with `args` in `dir`, headless in the virtual clock,
// with `script` as its input (an empty script when none).
RunResult RunProgram(const std::string& program, const std::filesystem::path& dir,
                     const std::vector<std::string>& args = {}, const std::string& script = "",
                     const std::map<std::string, std::string>& env = {},
                     const std::string& stdin_text = "");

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

}  // namespace e2e
