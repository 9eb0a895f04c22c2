/*
 * Builds one shell command that enters the given directory, sets the environment and redirects the
 * three standard streams, then runs it and turns the wait status into an exit code. The input
 * script, the standard input and the captured output live in a temporary directory of their own,
 * so they never mix with the files of the directory under test.
 */
#include "reader_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace e2e {
namespace {

// Within single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("vz-e2e-" + std::to_string(seed()) + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed removal here instead of throwing, which in a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

RunResult RunProgram(const std::string& program, const std::filesystem::path& dir,
                     const std::vector<std::string>& args, const std::string& script,
                     const std::map<std::string, std::string>& env, const std::string& stdin_text) {
  TempDir capture;
  const auto script_path = capture.path() / "input.txt";
  // The unnamed stream closes at the end of the statement, so the script is on disk before the
  // command starts.
  std::ofstream(script_path) << script;
  const auto stdin_path = capture.path() / "stdin.txt";
  std::ofstream(stdin_path) << stdin_text;

  std::string command = "cd " + Quote(dir.string()) +
                        " && env VZ_HEADLESS=1 VZ_INPUT=" + Quote(script_path.string()) +
                        " VZ_SHOTS=" + Quote(dir.string());
  // These follow the fixed settings, so an entry with the same name, such as VZ_SHOTS, overrides
  // them.
  for (const auto& [name, value] : env) command += " " + name + "=" + Quote(value);
  command += " " + Quote(std::string(VZ_BINARY_DIR) + "/" + program);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " <" + Quote(stdin_path.string()) + " >" + Quote((capture.path() / "out").string()) +
             " 2>" + Quote((capture.path() / "err").string());

  RunResult result;
  const int status = std::system(command.c_str());
  // The status is that of the shell. Death by a signal becomes 128 plus its number, as shells
  // report it: signal 11 gives 139.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadText(capture.path() / "out");
  result.err = ReadText(capture.path() / "err");
  return result;
}

}  // namespace e2e
