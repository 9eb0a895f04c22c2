// Builds STM files from a short description: fixtures for tests and the
// converted modules of the comparisons.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace player {

// One cell as the file stores it.
struct StmCell {
  uint8_t note = 255;      // octave * 16 + note 0..11; 255 none
  uint8_t instrument = 0;  // 0..31, 0 = none
  uint8_t volume = 65;     // 0..127; 65 = none
  uint8_t command = 0;     // 0..15: 0 none, 1 A .. 10 J
  uint8_t param = 0;
};

struct StmPattern {
  StmPattern() : cells(64u * 4u) {}
  StmCell& At(int row, int channel) { return cells.at(static_cast<size_t>(row) * 4 + channel); }
  std::vector<StmCell> cells;  // row-major, 64 rows x 4 channels
};

struct StmInstrument {
  StmInstrument(std::string name = {}, std::vector<int8_t> data = {})
      : name(std::move(name)), data(std::move(data)) {}
  std::string name;          // up to 12 bytes, zero-padded
  std::vector<int8_t> data;  // written whole
  uint16_t loop_start = 0;
  uint16_t loop_end = 0xFFFF;  // 0xFFFF with start 0: no loop
  uint8_t volume = 64;
  uint16_t middle_c_hz = 8448;
  std::optional<uint16_t> length;  // length field when it must differ from the data
};

struct StmDescription {
  std::string title;  // up to 20 bytes, zero-padded
  uint8_t speed = 6;  // written into the high nibble of byte 32
  uint8_t global_volume = 64;
  std::vector<StmInstrument> instruments;  // up to 31; missing slots are empty
  std::vector<uint8_t> orders;             // written as given, then 99 up to 128 entries
  std::vector<StmPattern> patterns;        // written in order
  std::optional<uint8_t> pattern_count;    // default: patterns.size()
};

// The file's bytes. Each instrument record also carries its data's place in
// 16-byte paragraphs, as trackers write it; that place is right whenever the
// data before it comes in whole paragraphs.
std::vector<uint8_t> WriteStm(const StmDescription& stm);

}  // namespace player
