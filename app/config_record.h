// The 9-byte configuration file "vzine.ini" that the set-up program writes
// and the reader reads, and the tables its bytes index.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

constexpr size_t ConfigRecordBytes = 9;

// Byte 1: 1 = no music, 2..16 = row 1..15 of this table. The one table of
// output names: vzsetup shows and takes these, vzplay lists and takes the
// same, and each is spelled as its output registers itself ("File" has no
// output; the reader plays it through the speaker). The reader finds a
// row's output ignoring case, so the spelling is free; the row numbers are
// the bytes of vzine.ini and never change.
constexpr std::array<std::string_view, 15> DeviceNameTable{
    "Speaker",
    "AdLib",
    "File",
    "DAC-SB",
    "Mix-DAC-SB",
    "Mix2-DAC-SB",
    "DAC-Mono",
    "DAC-Stereo",
    "Mix-DAC-Stereo",
    "Mix2-DAC-Stereo",
    "SBlaster-Mono",
    "DMA-SB-Mono",
    "DMA-SB-Stereo",
    "Mix-DMA-SB-Stereo",
    "Mix2-DMA-SB-Stereo",
};

// Byte 2: row 1..13 = 10000 Hz .. 22000 Hz in steps of 1000 Hz.
constexpr uint16_t MixRateTableRows = 13;
constexpr uint16_t MixRateFromRow(uint8_t row) { return static_cast<uint16_t>(9000 + 1000 * row); }

struct ConfigRecord {
  uint8_t SoundDevice = 1;  // byte 1
  uint8_t MixRateRow = 7;   // byte 2
  uint8_t SbDma = 1;        // byte 3
  uint8_t SbIrq = 7;        // byte 4
  uint8_t Reserved5 = 0;    // byte 5, no effect
  uint8_t Reserved6 = 0;    // byte 6, no effect
  uint8_t Filter = 2;       // byte 7: 1 = on, anything else off
  uint8_t Halve = 1;        // byte 8: 0 = halve samples, anything else whole
  uint8_t Reserved9 = 0;    // byte 9, no effect

  std::array<uint8_t, ConfigRecordBytes> Encode() const;
  static ConfigRecord Decode(const std::array<uint8_t, ConfigRecordBytes>& bytes);

  bool FilterOn() const { return Filter == 1; }
  bool HalveSamples() const { return Halve == 0; }
};

// A byte outside the values the set-up program writes, and why.
enum class ConfigField : uint8_t { SoundDevice, MixRateRow, SbDma, SbIrq };
struct ConfigProblem {
  ConfigField field;
  std::string why;
};
std::vector<ConfigProblem> ConfigProblems(const ConfigRecord& record);

// Why a value is not one the reader can use (the first problem), or nothing
// when it is valid.
std::optional<std::string> ValidateConfig(const ConfigRecord& record);

// The row of DeviceNameTable (1..15) a typed name chooses, as both tools
// take it: letters in any case; a whole name, or the start of exactly one.
struct DeviceMatch {
  uint8_t row = 0;                        // 0: no row chosen
  std::vector<std::string_view> matches;  // the names it starts, when more than one
};
DeviceMatch MatchDeviceName(std::string_view typed);

}  // namespace app
