/*
 * Runs a program as a separate process and returns its exit code and both outputs. RunProgram
 * prepares a script, standard input and VZ_* settings, RunShell only a command line; both end in
 * RunChild, which forks, waits and reads the captured files. Temporary directories hold the inputs
 * and captures, and must outlive the child because it opens files there by path.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "tests/support/scratch_drive.h"

extern char** environ;

namespace fixtures {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The caller's environment without its VZ_* variables, then the run's own.
std::vector<std::string> ChildEnvironment(const MachineEnvironment& env) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    // Settings from the developer's own shell must not change a test's result.
    if (!std::string_view(*e).starts_with("VZ_")) entries.emplace_back(*e);
  }
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  return entries;
}

// Between fork and exec only async-signal-safe calls: everything the child
// needs is prepared before the fork.
[[noreturn]] void ExecChild(const std::filesystem::path& dir, int in, int out, int err,
                            const std::vector<char*>& argv, const std::vector<char*>& envp) {
  // 126 marks a failed setup and 127 a failed exec, as in a shell. _exit skips destructors and
  // buffered output, which belong to the parent: running them here could delete its temporary
  // directories.
  if (chdir(dir.c_str()) != 0) _exit(126);
  // The descriptors are opened close-on-exec, but the copies dup2 makes are not, so the new
  // program keeps just these three of them.
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
    _exit(126);
  }
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = HostTempDirectory() + "/vz-run-XXXXXX";
  // mkdtemp replaces the X's in the string itself, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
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

namespace {

// Runs `arg_entries` (a path and its arguments) in `dir` with `env` added to
// the caller's environment without its VZ_* variables.
RunResult RunChild(const std::filesystem::path& dir, std::vector<std::string> arg_entries,
                   const MachineEnvironment& env, const std::filesystem::path& stdin_path) {
  // Kept outside the run's own directory, so that the captures do not appear among the files the
  // program sees or leaves there.
  TempDir capture;
  const auto out_path = capture.path() / "out";
  const auto err_path = capture.path() / "err";
  std::vector<std::string> env_entries = ChildEnvironment(env);
  std::vector<char*> argv, envp;
  // These pointers lead into the strings of the two entry vectors, which must not change until the
  // exec. execve needs the null at the end of both lists.
  for (std::string& a : arg_entries) argv.push_back(a.data());
  for (std::string& e : env_entries) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  RunResult result;
  const int in = open(stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // If an open or the fork fails, the exit code keeps its initial value.
  if (in >= 0 && out >= 0 && err >= 0) {
    const pid_t child = fork();
    if (child == 0) ExecChild(dir, in, out, err, argv, envp);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
      // A death by signal is reported as a shell would: signal 9 becomes 137.
      result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  for (int fd : {in, out, err}) {
    if (fd >= 0) close(fd);
  }
  // Files rather than pipes hold the output, so a child that writes a lot to both streams never
  // blocks while the parent waits.
  result.out = ReadText(out_path);
  result.err = ReadText(err_path);
  return result;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::filesystem::path& dir,
                     const std::vector<std::string>& args, const std::string& script,
                     const MachineEnvironment& env, const std::string& stdin_text) {
  TempDir inputs;
  const auto script_path = inputs.path() / "input.txt";
  std::ofstream(script_path) << script;
  const auto stdin_path = inputs.path() / "stdin.txt";
  std::ofstream(stdin_path) << stdin_text;

  MachineEnvironment run_env{
      {"VZ_HEADLESS", "1"}, {"VZ_INPUT", script_path.string()}, {"VZ_SHOTS", dir.string()}};
  // The caller's entries come last and replace the defaults of the same name.
  for (const auto& [name, value] : env) run_env[name] = value;
  std::vector<std::string> arg_entries{ProgramPath(program)};
  arg_entries.insert(arg_entries.end(), args.begin(), args.end());
  return RunChild(dir, std::move(arg_entries), run_env, stdin_path);
}

RunResult RunShell(const std::filesystem::path& dir, const std::string& command) {
  // VZ_* variables of the caller are dropped here too, so a command that needs one must set it in
  // its own text.
  return RunChild(dir, {"/bin/sh", "-c", command}, {}, "/dev/null");
}

std::string ProgramPath(const std::string& program) {
  return std::string(VZ_BINARY_DIR) + "/" + program;
}

std::string Quote(const std::string& s) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes: the quoting is closed, an escaped quote
  // added and the quoting reopened, so it's becomes 'it'\''s'.
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace fixtures
