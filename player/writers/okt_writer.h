// Builds OKT files: from a short description of a song, or from a list of
// chunks for files a description cannot express (unknown, repeated or
// damaged chunks).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace player {

struct OktChunk {
  OktChunk(std::string name, std::vector<uint8_t> content,
           std::optional<uint32_t> length = std::nullopt)
      : name(std::move(name)), content(std::move(content)), length(length) {}
  std::string name;  // four characters
  std::vector<uint8_t> content;
  std::optional<uint32_t> length;  // length field when it must differ from the content
};

struct OktCell {
  uint8_t note = 0;    // 0 none, 1..36
  uint8_t sample = 0;  // from 0
  uint8_t effect = 0;
  uint8_t param = 0;
};

struct OktPattern {
  OktPattern(uint8_t channels = 4, uint16_t rows = 64)
      : channels(channels), rows(rows), cells(size_t{rows} * channels) {}
  OktCell& At(int row, int channel) {
    return cells.at(static_cast<size_t>(row) * channels + channel);
  }
  uint8_t channels;
  uint16_t rows;
  std::vector<OktCell> cells;  // row-major
};

struct OktSample {
  OktSample(std::string name = {}, std::vector<int8_t> data = {})
      : name(std::move(name)), data(std::move(data)) {}
  std::string name;          // up to 20 bytes, zero-padded
  std::vector<int8_t> data;  // its "SBOD" chunk; none when empty
  uint32_t loop_start = 0;   // bytes (stored in words)
  uint32_t loop_length = 0;  // bytes (stored in words)
  uint8_t volume = 64;
  std::optional<uint32_t> length;  // directory length when it must differ from the data
};

struct OktDescription {
  uint8_t channels = 4;  // 4..8: the "CMOD" flags of the split channel pairs
  std::vector<OktSample> samples;
  uint16_t speed = 6;
  std::vector<uint8_t> orders;          // pattern numbers from 0
  std::optional<uint16_t> song_length;  // default: orders.size()
  std::vector<OktPattern> patterns;
};

// "CMOD", "SAMP", "SPEE", "SLEN", "PLEN", "PATT", one "PBOD" per pattern and
// one "SBOD" per sample that has data.
std::vector<OktChunk> OktChunks(const OktDescription& okt);
// "OKTASONG" and the chunks.
std::vector<uint8_t> WriteOktChunks(const std::vector<OktChunk>& chunks);
std::vector<uint8_t> WriteOkt(const OktDescription& okt);

}  // namespace player
