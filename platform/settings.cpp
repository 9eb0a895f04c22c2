// Machine settings from the VZ_* environment.
#include "platform/settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/internal/core_parts.h"
#include "platform/machine.h"

namespace platform {
namespace {

// The one stored copy, which Settings() hands out by reference. ConfigureMachine replaces it
// whole; TakeSoundBlasterLines changes only the IRQ and DMA in it.
MachineSettings current;
// While SettingProblems runs: where the reports go instead of standard error.
std::vector<SettingProblem>* collected = nullptr;

// Callers leave their field untouched when they report, which is what makes the words about
// keeping the default true.
void Report(const char* name, std::string_view value, const char* expected) {
  if (collected != nullptr) {
    collected->push_back({name, std::string(value), expected});
    return;
  }
  // A string_view need not end in a null, so the length is passed as the precision.
  std::fprintf(stderr, "%s=%.*s: expected %s; keeping the default\n", name,
               static_cast<int>(value.size()), value.data(), expected);
}

// The whole text must be digits of the base: from_chars takes no sign, leading space or prefix,
// and the end check rejects leftovers. "12x" stores 12 in out and still returns false, so out
// counts only after true.
bool ParseUnsigned(std::string_view text, int base, uint64_t& out) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// Hex as "220", "0x220" or "220h".
bool ParseHex(std::string_view text, uint64_t& out) {
  // Prefix and suffix are stripped independently, so "0x220h" passes as well. H is no hex digit,
  // so removing it never changes a number; a bare "0x" leaves nothing and is refused.
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.ends_with('h') || text.ends_with('H')) text.remove_suffix(1);
  return ParseUnsigned(text, 16, out);
}

// Matches are exact and case-sensitive: "on" is taken, "ON" is not. On false, out is unchanged.
bool ParseFlag(std::string_view text, bool& out) {
  for (const char* yes : {"1", "yes", "true", "on"}) {
    if (text == yes) return out = true, true;
  }
  for (const char* no : {"0", "no", "false", "off", ""}) {
    if (text == no) return out = false, true;
  }
  return false;
}

// DSP version as "2.01" (major.minor, minor in two digits) or "0201".
bool ParseDspVersion(std::string_view text, uint64_t& out) {
  const size_t dot = text.find('.');
  // Without a dot the text is already the packed word in hex: "0201" is major 2, minor 1.
  if (dot == std::string_view::npos) return ParseHex(text, out) && out <= 0xFFFF;
  uint64_t major, minor;
  // Exactly two minor digits are required, so "2.1" is refused rather than read as 2.01 or 2.10.
  // Two digits also keep the minor at 99 or less, within the low byte.
  if (!ParseUnsigned(text.substr(0, dot), 10, major) || text.size() - dot - 1 != 2 ||
      !ParseUnsigned(text.substr(dot + 1), 10, minor) || major > 255) {
    return false;
  }
  // Both parts are decimal here: "2.01" gives 0201h, but "4.13" gives 040Dh, not 0413h.
  out = major << 8 | minor;
  return true;
}

// UMB sizes in KB, comma-separated; "" or "none" for none. They must fit in
// the 160 KB of C800h..EFFFh together.
bool ParseUmbList(std::string_view text, std::vector<uint32_t>& out) {
  // Collected apart from out, so a bad entry late in the list leaves the caller's default whole.
  std::vector<uint32_t> sizes;
  if (text != "" && text != "none") {
    uint64_t total = 0;
    while (true) {
      // For "64,32" the first pass takes 64 and drops "64,"; the second finds no comma, takes 32
      // and ends with a total of 96. A trailing comma leaves an empty entry, which is refused.
      const size_t comma = text.find(',');
      uint64_t kb;
      if (!ParseUnsigned(text.substr(0, comma), 10, kb) || kb < 1 || kb > 160) return false;
      total += kb;
      sizes.push_back(static_cast<uint32_t>(kb));
      if (comma == std::string_view::npos) break;
      text.remove_prefix(comma + 1);
    }
    if (total > 160) return false;
  }
  out = std::move(sizes);
  return true;
}

// Each method takes a field that already holds its default and overwrites it only when the
// variable is set and acceptable. An unset variable is passed over without a report.
class Reader {
 public:
  // True when the setting was given and taken.
  template <typename T>
  bool Number(const char* name, T& field, uint64_t low, uint64_t high, int base = 10) {
    const char* raw = std::getenv(name);
    if (!raw) return false;
    uint64_t value;
    const bool ok = base == 16 ? ParseHex(raw, value) : ParseUnsigned(raw, base, value);
    // The range is checked in 64 bits before the cast, so a large number cannot wrap into an
    // accepted one. The caller's high must therefore fit T.
    if (ok && value >= low && value <= high) {
      field = static_cast<T>(value);
      return true;
    } else {
      // The longest text, two 20-digit numbers and the dots, needs 43 bytes with its null.
      char expected[64];
      std::snprintf(expected, sizeof expected, base == 16 ? "hex %llX..%llX" : "%llu..%llu",
                    static_cast<unsigned long long>(low), static_cast<unsigned long long>(high));
      Report(name, raw, expected);
      return false;
    }
  }

  // With invert, a variable that says "no" drives a field that says "yes": VZ_NO_MOUSE=1 makes
  // mouse_driver false.
  void Flag(const char* name, bool& field, bool invert = false) {
    const char* raw = std::getenv(name);
    if (!raw) return;
    bool value;
    if (ParseFlag(raw, value)) {
      field = invert ? !value : value;
    } else {
      Report(name, raw, "1 or 0");
    }
  }

  // Any text is accepted as it stands, so these settings never produce a report.
  void Text(const char* name, std::string& field) {
    if (const char* raw = std::getenv(name)) field = raw;
  }
};

}  // namespace

MachineSettings SettingsFromEnvironment() {
  MachineSettings s;
  Reader read;
  read.Flag("VZ_HEADLESS", s.headless);
  // Headless mode picks the defaults for clock and audio, so it is read first and the specific
  // variables after it. VZ_HEADLESS=1 with VZ_CLOCK=realtime thus runs without a window on the
  // host's time.
  s.clock = s.headless ? ClockMode::Virtual : ClockMode::RealTime;
  s.host_audio = !s.headless;
  read.Flag("VZ_AUDIO", s.host_audio);
  if (const char* raw = std::getenv("VZ_CLOCK")) {
    const std::string_view clock = raw;
    if (clock == "virtual") {
      s.clock = ClockMode::Virtual;
    } else if (clock == "realtime") {
      s.clock = ClockMode::RealTime;
    } else {
      Report("VZ_CLOCK", clock, "virtual or realtime");
    }
  }
  read.Text("VZ_INPUT", s.input_script);
  read.Text("VZ_SHOTS", s.shots_dir);
  read.Text("VZ_WAV", s.wav_capture);
  // The setting is in KB and the field in bytes. The upper limit of 1048576 KB is 2^30 bytes, so
  // the multiplication still fits 32 bits.
  uint32_t heap_kb = s.heap_bytes / 1024;
  read.Number("VZ_HEAP_KB", heap_kb, 64, 1u << 20);
  s.heap_bytes = heap_kb * 1024;
  read.Number("VZ_VIDEO_KB", s.video_memory_kb, 256, 65536);
  read.Flag("VZ_NO_VESA", s.vesa_bios, /*invert=*/true);
  // A VESA version is written in hex like the BIOS keeps it: 0102 is 1.2.
  if (const char* raw = std::getenv("VZ_VESA_VERSION")) {
    uint64_t version;
    if (ParseHex(raw, version) && version >= 0x0100 && version <= 0x0300) {
      s.vesa_version = static_cast<uint16_t>(version);
    } else {
      Report("VZ_VESA_VERSION", raw, "a version in hex such as 0102 or 0200");
    }
  }
  read.Number("VZ_WINDOW_A", s.window_a_attributes, 0, 0xFF, 16);
  read.Number("VZ_WINDOW_B", s.window_b_attributes, 0, 0xFF, 16);
  read.Number("VZ_WINDOW_GRANULARITY_KB", s.window_granularity_kb, 1, 64);
  read.Number("VZ_WINDOW_SIZE_KB", s.window_size_kb, 1, 64);
  read.Flag("VZ_NO_MOUSE", s.mouse_driver, /*invert=*/true);
  // The word is caught before the hex parser, which would refuse it. Base 0 lies outside
  // 100h..3FFh, so no number given here can be mistaken for "no card".
  if (const char* raw = std::getenv("VZ_SB_BASE"); raw && std::string_view(raw) == "none") {
    s.sb_base = 0;
  } else {
    read.Number("VZ_SB_BASE", s.sb_base, 0x100, 0x3FF, 16);
  }
  // The results are kept because TakeSoundBlasterLines may replace only lines the environment did
  // not set. A refused value counts as not set.
  s.sb_irq_set = read.Number("VZ_SB_IRQ", s.sb_irq, 0, 15);
  s.sb_dma_set = read.Number("VZ_SB_DMA", s.sb_dma, 0, 7);
  if (const char* raw = std::getenv("VZ_SB_DSP")) {
    uint64_t version;
    if (ParseDspVersion(raw, version)) {
      s.sb_dsp_version = static_cast<uint16_t>(version);
    } else {
      Report("VZ_SB_DSP", raw, "a version such as 2.01 or 0201");
    }
  }
  if (const char* raw = std::getenv("VZ_LPT_RIGHT")) {
    uint64_t port;
    // Three separate addresses are allowed, so this is a membership test that Number's range check
    // could not express.
    if (ParseHex(raw, port) && (port == 0x378 || port == 0x278 || port == 0x3BC)) {
      s.lpt_right = static_cast<uint16_t>(port);
    } else {
      Report("VZ_LPT_RIGHT", raw, "378, 278 or 3BC");
    }
  }
  read.Text("VZ_PRINTER", s.printer_spool);
  read.Number("VZ_SCALE", s.window_scale, 0, 16);
  read.Flag("VZ_FULLSCREEN", s.fullscreen);
  read.Number("VZ_DOS_FREE_KB", s.dos_free_kb, 0, 600);
  if (const char* raw = std::getenv("VZ_UMB_KB")) {
    if (!ParseUmbList(raw, s.umb_kb)) {
      Report("VZ_UMB_KB", raw, "KB sizes such as 64,32 totalling at most 160");
    }
  }
  read.Number("VZ_HOST_BLOCK_MB", s.host_block_mb, 0, 2048);
  read.Number("VZ_AUDIO_LEAD_MS", s.audio_lead_ms, 0, 500);
  return s;
}

// Runs the same reading as a real start with the reports diverted, so both accept the same values.
// The settings it builds are discarded and the current ones stay as they are.
std::vector<SettingProblem> SettingProblems() {
  std::vector<SettingProblem> problems;
  collected = &problems;
  SettingsFromEnvironment();
  // The pointer refers to a local vector and must be cleared before that vector leaves this
  // function.
  collected = nullptr;
  return problems;
}

const MachineSettings& Settings() { return current; }

void ConfigureMachine(const MachineSettings& settings) {
  // Stored before the restart, since StartCore reads Settings() again.
  current = settings;
  RestartRunningMachine();
}

// The environment wins over the caller, line by line. With VZ_SB_IRQ=5 and a call with IRQ 7, DMA
// 3, the card moves to IRQ 5, DMA 3. The result is stored too, so Settings() agrees with the card.
void TakeSoundBlasterLines(uint8_t irq, uint8_t dma) {
  if (!current.sb_irq_set) current.sb_irq = irq;
  if (!current.sb_dma_set) current.sb_dma = dma;
  MoveSoundBlaster(current.sb_irq, current.sb_dma);
}

// The defaults here are plain text, not taken from MachineSettings, so a changed default or a new
// variable in SettingsFromEnvironment has to be entered here as well.
std::string SettingsHelp() {
  // clang-format off
  return "  VZ_HEADLESS=1             no window and no audio device; virtual clock\n"
         "  VZ_AUDIO=0|1              the host audio device off or on (default: on unless\n"
         "                            headless); SDL_AUDIODRIVER chooses SDL's driver\n"
         "  VZ_CLOCK=virtual|realtime override the clock mode\n"
         "  VZ_INPUT=FILE             scripted input\n"
         "  VZ_SHOTS=DIR              where the script's shot lines write PNG files\n"
         "  VZ_WAV=FILE               capture the audio output as a 16-bit stereo WAV\n"
         "  VZ_HEAP_KB=N              main heap size in KB (default 16384)\n"
         "  VZ_VIDEO_KB=N             video memory in KB (default 1024)\n"
         "  VZ_NO_VESA=1              no VESA BIOS\n"
         "  VZ_VESA_VERSION=HEX       VESA BIOS version, 0102 = 1.2 (default 0200)\n"
         "  VZ_WINDOW_A=HEX           VESA window A attributes (default 07)\n"
         "  VZ_WINDOW_B=HEX           VESA window B attributes (default 00)\n"
         "  VZ_WINDOW_GRANULARITY_KB=N  VESA window granularity (default 64)\n"
         "  VZ_WINDOW_SIZE_KB=N       VESA window size (default 64)\n"
         "  VZ_NO_MOUSE=1             no mouse driver\n"
         "  VZ_SB_BASE=HEX|none       Sound Blaster base port (default 220; none: no card)\n"
         "  VZ_SB_IRQ=N               Sound Blaster IRQ (default: vzine.ini's, else 7)\n"
         "  VZ_SB_DMA=N               Sound Blaster 8-bit DMA channel (default: vzine.ini's,\n"
         "                            else 1)\n"
         "  VZ_LPT_RIGHT=HEX          printer port of a second DAC, the right channel (default 378:\n"
         "                            one DAC; 278 or 3BC add a DAC there)\n"
         "  VZ_SB_DSP=X.YY            Sound Blaster DSP version (default 3.02)\n"
         "  VZ_PRINTER=FILE|\"|CMD\"    printer spool: a file appended to, or a command\n"
         "  VZ_SCALE=N                window scale, 0 = fit the desktop (default 0)\n"
         "  VZ_FULLSCREEN=1           start in fullscreen\n"
         "  VZ_DOS_FREE_KB=N          free conventional DOS memory in KB (default 400)\n"
         "  VZ_UMB_KB=N,N,...         upper memory blocks in KB (default 64,32)\n"
         "  VZ_HOST_BLOCK_MB=N        large DOS block outside the 1 MiB space (default 64)\n"
         "  VZ_AUDIO_LEAD_MS=N        real time: how far the machine may run ahead (default 40)\n";
  // clang-format on
}

}  // namespace platform
