// The printer's spool: a host file appended to, or a command fed through a
// pipe, one run of the command per print job. Nothing here may freeze the
// program: the spool is opened and written without blocking, a spool that
// takes nothing for a few seconds is given up with a message, and the stop
// signals are answered while it is waited for.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/dos/files.h"
#include "platform/dos/internal/handles.h"
#include "platform/internal/stop_signals.h"
#include "platform/settings.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kDefaultSpool = "lpt1.txt";
constexpr int kPollSliceMs = 50;  // how often a wait looks at the stop signals

using Clock = std::chrono::steady_clock;

struct Spool {
  int fd = -1;
  pid_t command = -1;   // the running "|command", while a job is open
  std::string target;   // the setting, for messages
  bool failed = false;  // reported once; later writes are refused
};

Spool& PrinterSpool() {
  static Spool spool;
  return spool;
}

// Between the slices of a wait in the program's own calls, a stop signal
// ends the program (its exit handlers run; the spool is then closed without
// waiting). At the machine's stop it only ends the wait.
bool SliceWait(bool may_exit) {
  if (may_exit) EndOnStopSignal();
  return StopSignalPending() || StopSignalTaken() != 0;
}

bool StartCommand(Spool& spool, const std::string& command) {
  // A command that quits early must not kill the program with SIGPIPE: the
  // write then fails and the I/O check reports it.
  signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // A process group of its own: stopping the job stops all that the shell
  // started, and a Ctrl+C at the terminal reaches the reader alone, which
  // then stops the job itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (error != 0) {
    close(fds[1]);
    errno = error;
    return false;
  }
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  spool.fd = fds[1];
  spool.command = pid;
  return true;
}

bool OpenSpool(Spool& spool) {
  spool.target = Settings().printer_spool;
  if (spool.target.empty()) {
    spool.target = kDefaultSpool;
    std::fprintf(stderr, "printer output is appended to %s (set VZ_PRINTER to choose)\n",
                 spool.target.c_str());
  }
  bool opened = false;
  if (spool.target.front() == '|') {
    opened = StartCommand(spool, spool.target.substr(1));
  } else {
    // Without blocking: a FIFO that nobody reads is ENXIO at once.
    spool.fd =
        open(spool.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    opened = spool.fd >= 0;
  }
  if (!opened) {
    std::fprintf(stderr, "printer spool %s: %s\n", spool.target.c_str(),
                 errno == ENXIO ? "a FIFO that nobody reads" : std::strerror(errno));
    spool.failed = true;
  }
  return opened;
}

// Stops a command that takes no more output or does not end, and reaps it.
void StopCommand(Spool& spool) {
  if (spool.command < 0) return;
  kill(-spool.command, SIGTERM);
  pid_t ended = 0;
  for (int i = 0; i < 10 && (ended = waitpid(spool.command, nullptr, WNOHANG)) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (ended == 0) {
    kill(-spool.command, SIGKILL);
    waitpid(spool.command, nullptr, 0);
  }
  spool.command = -1;
}

void Fail(Spool& spool, const std::string& why) {
  const bool command = spool.target.front() == '|';
  std::fflush(stdout);
  std::fprintf(stderr, "printer %s %s: %s\n", command ? "command" : "spool",
               spool.target.c_str() + (command ? 1 : 0), why.c_str());
  if (spool.fd >= 0) close(spool.fd);
  spool.fd = -1;
  StopCommand(spool);
  spool.failed = true;
}

const std::string kStalled =
    "took nothing for " + std::to_string(kPrinterWaitMs / 1000) + " s: printing stopped";

}  // namespace

uint16_t SpoolPrinterBytes(const void* data, uint32_t count, uint32_t& done) {
  done = 0;
  Spool& spool = PrinterSpool();
  if (spool.failed || (spool.fd < 0 && !OpenSpool(spool))) return DosWriteFault;
  const auto* bytes = static_cast<const uint8_t*>(data);
  Clock::time_point last_progress = Clock::now();
  while (done < count) {
    const ssize_t n = write(spool.fd, bytes + done, count - done);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
      last_progress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      const int error = errno;
      Fail(spool, error == EPIPE ? "ended before it took the output" : std::strerror(error));
      return DosWriteFault;
    }
    if (Clock::now() - last_progress >= std::chrono::milliseconds(kPrinterWaitMs)) {
      Fail(spool, kStalled);
      return DosWriteFault;
    }
    pollfd p{spool.fd, POLLOUT, 0};
    poll(&p, 1, kPollSliceMs);
    SliceWait(true);
  }
  return DosOk;
}

namespace {

uint16_t EndJob(bool may_exit) {
  Spool& spool = PrinterSpool();
  if (spool.failed) return DosWriteFault;
  if (spool.command < 0) return DosOk;  // a file, or nothing printed yet
  close(spool.fd);
  spool.fd = -1;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kPrinterWaitMs);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(spool.command, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs / 5));
    if (SliceWait(may_exit)) break;
  }
  if (ended == 0) {
    Fail(spool,
         Clock::now() < deadline
             ? "stopped with the program"
             : "did not end within " + std::to_string(kPrinterWaitMs / 1000) + " s: stopped");
    return DosWriteFault;
  }
  std::string why;
  if (ended < 0) {
    why = std::strerror(errno);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    why = "failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  } else if (WIFSIGNALED(status)) {
    why = "was ended by signal " + std::to_string(WTERMSIG(status));
  }
  spool.command = -1;  // reaped
  if (!why.empty()) {
    Fail(spool, why);
    return DosWriteFault;
  }
  spool = Spool{};  // the next job runs the command again
  return DosOk;
}

}  // namespace

uint16_t EndPrinterJob() { return EndJob(true); }

void ClosePrinterSpool() {
  Spool& spool = PrinterSpool();
  // The last job, at the machine's stop: awaited as any other, but not past
  // a stop signal. Its failure can only be said.
  if (spool.command >= 0) {
    if (SliceWait(false)) {
      Fail(spool, "stopped with the program");
    } else {
      EndJob(false);
    }
  }
  if (spool.fd >= 0) close(spool.fd);
  spool = Spool{};
}

}  // namespace platform
