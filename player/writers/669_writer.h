// Builds 669 files from a short description: fixtures for tests and the
// converted modules of the comparisons.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace player {

// One cell as the file stores it.
struct Cell669 {
  uint8_t note = 255;    // 0..63; 254 a volume only; 255 empty
  uint8_t sample = 0;    // 0..63, from 0
  uint8_t volume = 0;    // 0..15
  uint8_t effect = 255;  // command in the high nibble, value in the low; 255 none
};

struct Pattern669 {
  Pattern669() : cells(64u * 8u) {}
  Cell669& At(int row, int channel) { return cells.at(static_cast<size_t>(row) * 8 + channel); }
  std::vector<Cell669> cells;  // row-major, 64 rows x 8 channels
  uint8_t last_row = 63;       // its break-list entry
};

struct Sample669 {
  Sample669(std::string name = {}, std::vector<int8_t> data = {})
      : name(std::move(name)), data(std::move(data)) {}
  std::string name;          // up to 12 bytes, zero-padded to 13
  std::vector<int8_t> data;  // signed; written as unsigned bytes
  uint32_t loop_start = 0;
  uint32_t loop_end = 0xFFFFF;     // past the length: no loop
  std::optional<uint32_t> length;  // length field when it must differ from the data
};

struct Description669 {
  std::string message;                   // up to 108 bytes
  std::vector<Sample669> samples;        // up to 64
  std::vector<uint8_t> orders;           // pattern numbers from 0, then 0xFF up to 128
  std::vector<uint8_t> tempos;           // speed by order position, then 4 up to 128
  uint8_t loop = 0;                      // loop order position, from 0
  std::vector<Pattern669> patterns;      // written in order
  std::optional<uint8_t> pattern_count;  // default: patterns.size()
  std::optional<uint8_t> sample_count;   // default: samples.size()
};

std::vector<uint8_t> Write669(const Description669& module);

}  // namespace player
