// vzplay's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vzplay {

enum class Mode : uint8_t { Info, Render, Play, Help, Version };

constexpr uint8_t DefaultRenderVolume = 63;

struct Options {
  Mode mode = Mode::Help;
  std::vector<std::string> files;  // host paths of the modules
  std::string output;              // -o: the WAV file to write, "-" for standard output
  uint16_t rate_hz = 22000;        // --rate
  bool once = false;               // --once: stop where the song would loop
  std::optional<double> seconds;   // --seconds: length of the render
  bool mono = false;               // --mono: one channel (MonoReduce)
  // --volume: every channel's level. The default is the highest at which no
  // real module measured clips (docs/vzplay.md); the reader starts at 127.
  uint8_t volume = DefaultRenderVolume;
  // --device: render through that output of the emulated machine (matched
  // as the reader matches names); empty renders the mixer's frames directly.
  std::string device;
  // The machine's cards, as the VZ_* settings take them: --sb-base (hex or
  // "none"), --sb-irq, --sb-dma, --sb-dsp (a version such as 2.01) and
  // --lpt-right (the printer port of a second DAC, hex).
  std::string sb_base, sb_irq, sb_dma, sb_dsp, lpt_right;
  // --resample: how each device's frames become the 48 kHz capture of a
  // --device render: band-limited (soxr HQ, as live play and VZ_WAV) unless
  // area averaging is asked for, which costs about half as much
  // (docs/sound-devices.md).
  bool area_resample = false;
  // --start: the order entry (1-based, as the status line counts) each
  // song starts at, and comes back to when it repeats; 0: the song's own.
  uint16_t start_order = 0;
  bool quiet = false;  // -q: no progress line (no status line in live play)
  bool loop = false;   // --loop: live play starts the list again at its end
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

constexpr uint16_t MinRateHz = 1000;
constexpr uint16_t MaxRateHz = 64000;

std::string UsageText();

}  // namespace vzplay
