// Builds MOD files from a short description: fixtures for tests, demo music
// and tools. 31-sample files carry any four-byte signature ("M.K.", "FLT4",
// "6CHN", "8CHN", or anything else); 15-sample files have none. A ".WOW"
// file is an 8-channel "M.K." file saved under a .WOW name.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace player {

// One cell as the file stores it: file effect 0..F and parameter.
struct ModCell {
  uint8_t sample = 0;   // 0..31, 0 = none
  uint16_t period = 0;  // Amiga period, 0 = no note
  uint8_t effect = 0;   // file effect 0x0..0xF
  uint8_t param = 0;
};

struct ModPattern {
  explicit ModPattern(uint8_t channels = 4) : channels(channels), cells(64u * channels) {}
  // Row 0..63, channel 0-based.
  ModCell& At(int row, int channel) {
    return cells.at(static_cast<size_t>(row) * channels + channel);
  }
  const ModCell& At(int row, int channel) const {
    return cells.at(static_cast<size_t>(row) * channels + channel);
  }
  uint8_t channels;
  std::vector<ModCell> cells;  // row-major, 64 rows
};

struct ModSample {
  std::string name;          // up to 22 bytes, zero-padded
  std::vector<int8_t> data;  // written whole; an odd byte count is padded with 0
  uint32_t loop_start = 0;   // bytes (stored in words)
  uint32_t loop_length = 0;  // bytes (stored in words); 0 is written as 1 word
  uint8_t volume = 64;
  uint8_t finetune = 0;
  // Length field in words when it must differ from the data (for lengths
  // that run past the end of the file).
  std::optional<uint16_t> length_words{};
};

struct ModDescription {
  std::string title;               // up to 20 bytes, zero-padded
  bool fifteen_samples = false;    // 15-sample layout, no signature
  std::string signature = "M.K.";  // exactly 4 bytes written at 1080
  uint8_t channels = 4;            // cells per pattern row in the data
  std::vector<ModSample> samples;  // up to 31 (15); missing slots are empty
  std::vector<uint8_t> orders;     // 0-based pattern numbers of the song
  // Order bytes after the song (positions orders.size()+1 .. 128).
  std::vector<uint8_t> extra_orders;
  std::optional<uint8_t> song_length;  // default: orders.size()
  uint8_t restart = 0;                 // restart byte as written
  std::vector<ModPattern> patterns;    // written in order, whatever the orders name
};

// The file's bytes. Fields that do not fit are cut (names, 128 orders).
std::vector<uint8_t> WriteMod(const ModDescription& mod);
// Writes the bytes to a host file; false when it cannot be written.
bool WriteModFile(const ModDescription& mod, const std::string& host_path);
bool WriteBytesFile(const std::vector<uint8_t>& bytes, const std::string& host_path);

}  // namespace player
