/*
 * Turns the bytes a terminal sends on standard input into BIOS keys, and keeps the terminal's mode
 * right while it does. StartTerminalInput saves the mode, sets its own and adds an idle hook; at
 * each idle step the hook reads what has arrived, decodes it and passes keys on while the BIOS
 * buffer has room. Signal handlers share the mode flags with this code, so that a fatal signal, a
 * stop or a continue leaves the terminal in the mode that fits. StopTerminalInput undoes the
 * start, but the handlers that count terminal changes stay installed.
 */
#include "platform/host/internal/terminal_input.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/dos/cp437.h"
#include "platform/host/terminal.h"
#include "platform/host/host_input.h"
#include "platform/internal/host_hooks.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/stop_signals.h"
#include "platform/program.h"

namespace platform {
namespace {

// A lone Esc is told from the start of a sequence by the pause after it.
constexpr auto kEscapeTimeout = std::chrono::milliseconds(40);
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Holds the mode to go back to; it is written back only while raw_mode is set, so a failed or
// missing start never applies it.
termios saved_mode;
termios player_mode;                 // the mode StartTerminalInput set
volatile sig_atomic_t raw_mode = 0;  // player_mode is in force
volatile sig_atomic_t wanted = 0;    // between StartTerminalInput and StopTerminalInput
// Relaxed order is enough, as callers only compare counts and no other data is published through
// it.
std::atomic<uint32_t> terminal_changes{0};
bool change_handlers_installed = false;
struct sigaction previous_actions[4];
bool handlers_installed = false;
int poll_hook = -1;
// The undecoded tail of the input, such as the first half of an escape sequence, kept for the next
// poll.
std::string pending_bytes;
// Decoded keys that the BIOS buffer had no room for yet.
std::deque<KeyCode> pending_keys;
std::chrono::steady_clock::time_point last_byte_time;

void RestoreTerminal() {
  if (raw_mode) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    raw_mode = 0;
  }
}

// The signal is blocked while its handler runs, so the raised one takes effect on return. With the
// default action back in place it then ends the process, and the parent sees the real signal as
// the cause.
void OnFatalSignal(int signal_number) {
  RestoreTerminal();  // async-signal-safe: tcsetattr only
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void InstallSignalHandlers() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kFatalSignals[i], nullptr, &previous_actions[i]);
    // A backend that handles the signal itself ends the run through Exit,
    // whose exit handler restores the terminal; leave its handler alone.
    if (previous_actions[i].sa_handler == SIG_DFL) sigaction(kFatalSignals[i], &action, nullptr);
  }
  handlers_installed = true;
}

// Puts the player's mode back after a stop, unless the process was continued
// in the background, where a change of mode would stop it again (SIGTTOU);
// the fg that follows sends SIGCONT once more.
void ResumeMode() {
  if (wanted && !raw_mode && tcgetpgrp(STDIN_FILENO) == getpgrp() &&
      tcsetattr(STDIN_FILENO, TCSANOW, &player_mode) == 0) {
    raw_mode = 1;
  }
}

// Ctrl+Z: the shell gets its terminal back as it left it, then the process
// stops as by default; it goes on here after fg.
void OnStopKey(int) {
  // The interrupted code may be about to read errno, which the calls below can change.
  const int saved_errno = errno;
  RestoreTerminal();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &action, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  // SIGTSTP is blocked inside its own handler; without this the raise would stay pending and the
  // process would not stop here.
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Reached only after the process is continued; the handler goes back in so that the next Ctrl+Z
  // is caught too.
  sigaction(SIGTSTP, &ours, nullptr);
  ResumeMode();
  terminal_changes.fetch_add(1, std::memory_order_relaxed);
  errno = saved_errno;
}

// SIGCONT after any stop (SIGSTOP too, which cannot be caught).
void OnContinue(int) {
  const int saved_errno = errno;
  ResumeMode();
  terminal_changes.fetch_add(1, std::memory_order_relaxed);
  errno = saved_errno;
}

void OnResize(int) { terminal_changes.fetch_add(1, std::memory_order_relaxed); }

void InstallChangeHandlers() {
  if (change_handlers_installed) return;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = OnContinue;
  sigaction(SIGCONT, &action, nullptr);
  change_handlers_installed = true;
}

// Puts an earlier action back only where OnFatalSignal is still installed, so a handler set by
// other code in the meantime survives.
void RemoveSignalHandlers() {
  if (!handlers_installed) return;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction current {};
    sigaction(kFatalSignals[i], nullptr, &current);
    if (current.sa_handler == OnFatalSignal)
      sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
  }
  handlers_installed = false;
}

KeyCode Plain(uint8_t ascii, uint8_t scan) { return KeyCode{ascii, scan}; }

// Cursor letters count after either introducer and their parameters are ignored, so Esc [ 1 ; 5 A
// is a plain Up. On false, key is left untouched.
bool SequenceKey(char introducer, std::string_view params, char final, KeyCode& key) {
  switch (final) {
    case 'A':
      key = Plain(0, 0x48);
      return true;
    case 'B':
      key = Plain(0, 0x50);
      return true;
    case 'C':
      key = Plain(0, 0x4D);
      return true;
    case 'D':
      key = Plain(0, 0x4B);
      return true;
    case 'H':
      key = Plain(0, 0x47);
      return true;
    case 'F':
      key = Plain(0, 0x4F);
      return true;
    default:
      break;
  }
  if (introducer == 'O' && final >= 'P' && final <= 'S') {
    key = Plain(0, static_cast<uint8_t>(0x3B + (final - 'P')));  // F1..F4
    return true;
  }
  if (introducer != '[' || final != '~') return false;
  // Only the number before the first ';' names the key, the rest being modifiers: "15;5" gives 15,
  // which is scan code 3Fh. Empty parameters give 0, which matches no entry.
  const int n = std::atoi(std::string(params.substr(0, params.find(';'))).c_str());
  static constexpr struct {
    int code;
    uint8_t scan;
  } kTilde[] = {
      {1, 0x47},  {2, 0x52},  {3, 0x53},  {4, 0x4F},  {5, 0x49},  {6, 0x51},  {7, 0x47},
      {8, 0x4F},  {11, 0x3B}, {12, 0x3C}, {13, 0x3D}, {14, 0x3E}, {15, 0x3F}, {17, 0x40},
      {18, 0x41}, {19, 0x42}, {20, 0x43}, {21, 0x44}, {23, 0x85}, {24, 0x86},
  };
  for (const auto& entry : kTilde) {
    if (entry.code == n) {
      key = Plain(0, entry.scan);
      return true;
    }
  }
  return false;
}

// A stray continuation byte (80h..BFh) counts as length 1, and the decoder then skips it without a
// key.
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

void PollTerminal() {
  char buffer[256];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  const auto now = std::chrono::steady_clock::now();
  if (n > 0) {
    pending_bytes.append(buffer, static_cast<size_t>(n));
    last_byte_time = now;
  }
  if (!pending_bytes.empty()) {
    std::vector<KeyCode> keys;
    // Bytes that came in this poll make the elapsed time zero, so a lone Esc is held until a later
    // poll finds 40 ms of silence.
    const size_t used =
        DecodeTerminalKeys(pending_bytes, now - last_byte_time < kEscapeTimeout, keys);
    pending_bytes.erase(0, used);
    pending_keys.insert(pending_keys.end(), keys.begin(), keys.end());
  }
  // HostKey drops a key when the buffer is full, hence the test before each one.
  while (!pending_keys.empty() && !BiosKeyBufferFull()) {
    HostKey(pending_keys.front().ascii, pending_keys.front().scan);
    pending_keys.pop_front();
  }
}

}  // namespace

// Returns how many bytes were used. An incomplete tail is left unused while more may follow;
// otherwise the whole input is consumed.
size_t DecodeTerminalKeys(std::string_view bytes, bool more_may_follow,
                          std::vector<KeyCode>& keys) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (c == 0x1B) {
      if (i + 1 == n) {
        if (more_may_follow) break;
        keys.push_back(Plain(0x1B, 0x01));
        ++i;
        continue;
      }
      const char introducer = bytes[i + 1];
      if (introducer != '[' && introducer != 'O') {  // Esc, or Alt with a key: Esc first
        keys.push_back(Plain(0x1B, 0x01));
        ++i;
        continue;
      }
      size_t j = i + 2;
      if (introducer == '[' && j < n && bytes[j] == '[') {  // Linux console F1..F5: Esc [ [ A..E
        if (j + 1 == n) {
          if (more_may_follow) break;
          i = n;
          continue;
        }
        const char letter = bytes[j + 1];
        if (letter >= 'A' && letter <= 'E')
          keys.push_back(Plain(0, static_cast<uint8_t>(0x3B + letter - 'A')));
        i = j + 2;
        continue;
      }
      while (j < n && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
      if (j == n) {
        if (more_may_follow) break;
        i = n;  // a cut-off sequence names no key
        continue;
      }
      // For Esc [ 5 ~ at i = 0, j is 3, the parameters are "5" and the final byte is '~'. An
      // unknown sequence is skipped whole, so its bytes don't turn into typed characters.
      KeyCode key;
      if (SequenceKey(introducer, bytes.substr(i + 2, j - i - 2), bytes[j], key))
        keys.push_back(key);
      i = j + 1;
      continue;
    }
    if (c >= 0x80) {
      const size_t length = Utf8Length(c);
      if (i + length > n) {
        if (more_may_follow) break;
        i = n;
        continue;
      }
      // The mask keeps the lead byte's payload bits: C3 A9 gives 3, then 3 << 6 | 29h = E9h.
      // Characters that code page 437 lacks yield no key.
      char32_t code = length == 1 ? 0 : c & (0x7F >> length);
      for (size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
      uint8_t byte = 0;
      if (length > 1 && UnicodeToCp437(code, byte)) keys.push_back(Plain(byte, 0));
      i += length;
      continue;
    }
    KeyCode key;
    if (c == '\r' || c == '\n') {
      key = Plain(0x0D, 0x1C);
    } else if (c == 0x7F || c == 0x08) {
      key = Plain(0x08, 0x0E);
    } else if (c == '\t') {
      key = Plain(0x09, 0x0F);
    } else if (c == 0) {
      ++i;  // Ctrl-Space: no key of a PC keyboard
      continue;
    } else if (c < 0x20) {
      // For Ctrl+C, c is 3 and the letter is 'c'; the control code must replace the ASCII value
      // after the lookup has filled it in.
      KeyFromChar(static_cast<char>('a' + c - 1), key);  // Ctrl+letter: the letter's scan code
      key.ascii = c;
    } else {
      KeyFromChar(static_cast<char>(c), key);
    }
    keys.push_back(key);
    ++i;
  }
  return i;
}

void RestoreTerminalOnSignal() { RestoreTerminal(); }

int TerminalColumns() {
  winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

uint32_t TerminalChanges() {
  InstallChangeHandlers();
  return terminal_changes.load(std::memory_order_relaxed);
}

void StartTerminalInput() {
  // A second start must first restore the terminal, or the player's mode would be saved as the
  // original and a second hook added.
  StopTerminalInput();
  if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
  termios mode = saved_mode;
  mode.c_lflag &= ~(ICANON | ECHO | IEXTEN);  // ISIG stays: Ctrl-C ends the run
  mode.c_iflag &= ~(IXON | ICRNL | INLCR);
  mode.c_cc[VMIN] = 0;  // reads return at once with what is there
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) return;
  // Set before the two flags, since ResumeMode may apply it from a signal handler once wanted is
  // set.
  player_mode = mode;
  raw_mode = 1;
  wanted = 1;
  static bool at_exit_registered = false;
  // An atexit registration can't be withdrawn, so it is made once; RestoreTerminal does nothing
  // when raw_mode is clear.
  if (!at_exit_registered) {
    std::atexit(RestoreTerminal);
    at_exit_registered = true;
  }
  AddExitHandler(RestoreTerminal);
  InstallSignalHandlers();
  poll_hook = AddIdleHook(PollTerminal);
  InstallChangeHandlers();
  struct sigaction stop_key {};
  stop_key.sa_handler = OnStopKey;
  sigemptyset(&stop_key.sa_mask);
  stop_key.sa_flags = SA_RESTART;
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  // A shell without job control starts its jobs with SIGTSTP ignored.
  if (current.sa_handler == SIG_DFL) sigaction(SIGTSTP, &stop_key, nullptr);
}

void StopTerminalInput() {
  if (poll_hook >= 0) RemoveIdleHook(poll_hook);
  poll_hook = -1;
  pending_bytes.clear();
  pending_keys.clear();
  RemoveSignalHandlers();
  // Cleared before the terminal is restored, so that a SIGCONT arriving afterwards doesn't bring
  // the player's mode back.
  wanted = 0;
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  if (current.sa_handler == OnStopKey) signal(SIGTSTP, SIG_DFL);
  RestoreTerminal();
}

}  // namespace platform
