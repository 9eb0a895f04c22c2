// vzplay's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vzplay {

enum class Mode : uint8_t { Info, Render, Help, Version };

struct Options {
  Mode mode = Mode::Help;
  std::vector<std::string> files;  // host paths of the modules
  std::string output;              // -o: the WAV file to write
  uint16_t rate_hz = 22000;        // --rate
  bool once = false;               // --once: stop where the song would loop
  std::optional<double> seconds;   // --seconds: length of the render
  bool mono = false;               // --mono: one channel (MonoReduce)
  uint8_t volume = 127;            // --volume: every channel's level, the reader's start level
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
