/*
 * Builds a MOD image in memory by appending its parts in file order: title, sample records, order
 * table, signature, pattern cells, sample data. The format stores no offsets, so a reader finds
 * each part from the sizes before it, and the padding and cutting here keep those sizes exact.
 * Writing to disk is a separate step that works on any byte vector.
 */
#include "player/writers/mod_writer.h"

#include <algorithm>
#include <fstream>

namespace player {
namespace {

void PutName(std::vector<uint8_t>& out, const std::string& name, size_t width) {
  for (size_t i = 0; i < width; ++i)
    out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

void PutBigEndian16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// Rounds up, so 5 bytes count as 3 words, matching the pad byte WriteMod adds after odd data;
// capped at what 16 bits can hold.
uint16_t DataWords(const ModSample& sample) {
  return static_cast<uint16_t>(std::min<size_t>((sample.data.size() + 1) / 2, 0xFFFF));
}

// A null sample marks an unused slot, which still takes its full 30 bytes.
void PutSampleRecord(std::vector<uint8_t>& out, const ModSample* sample) {
  if (sample == nullptr) {
    out.insert(out.end(), 30, 0);
    return;
  }
  PutName(out, sample->name, 22);
  PutBigEndian16(out, sample->length_words.value_or(DataWords(*sample)));
  out.push_back(sample->finetune & 0x0F);
  out.push_back(sample->volume);
  PutBigEndian16(out, sample->loop_start / 2);
  // Trackers write a one-word loop for "no loop".
  PutBigEndian16(out, sample->loop_length == 0 ? 1 : sample->loop_length / 2);
}

// b0: sample high nibble, period bits 11..8; b1: period low byte;
// b2: sample low nibble, effect; b3: parameter.
void PutCell(std::vector<uint8_t>& out, const ModCell& cell) {
  // Sample 18, period 428 (0x1AC), effect 0xC, parameter 0x20 come out as 11 AC 2C 20 in hex.
  out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F)));
  out.push_back(static_cast<uint8_t>(cell.period));
  out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
  out.push_back(cell.param);
}

}  // namespace

std::vector<uint8_t> WriteMod(const ModDescription& mod) {
  std::vector<uint8_t> out;
  const size_t sample_slots = mod.fifteen_samples ? 15 : 31;
  PutName(out, mod.title, 20);
  for (size_t i = 0; i < sample_slots; ++i) {
    PutSampleRecord(out, i < mod.samples.size() ? &mod.samples[i] : nullptr);
  }
  // The cap comes before the narrowing cast; otherwise 300 orders would wrap to 44 instead of
  // giving 128.
  const size_t song_length =
      mod.song_length.value_or(static_cast<uint8_t>(std::min<size_t>(mod.orders.size(), 128)));
  out.push_back(static_cast<uint8_t>(song_length));
  out.push_back(mod.restart);
  std::vector<uint8_t> order_bytes = mod.orders;
  order_bytes.insert(order_bytes.end(), mod.extra_orders.begin(), mod.extra_orders.end());
  // Pads or cuts the joined list to 128 bytes, which puts the signature at 20 + 31 * 30 + 2 + 128
  // = 1080.
  order_bytes.resize(128, 0);
  out.insert(out.end(), order_bytes.begin(), order_bytes.end());
  if (!mod.fifteen_samples) {
    std::string signature = mod.signature;
    signature.resize(4, ' ');
    out.insert(out.end(), signature.begin(), signature.end());
  }
  for (const ModPattern& pattern : mod.patterns) {
    for (int row = 0; row < 64; ++row) {
      // The module's channel count sets the row width: narrower patterns are filled with empty
      // cells and wider ones lose their extra channels.
      for (int channel = 0; channel < mod.channels; ++channel) {
        const bool present = channel < pattern.channels;
        PutCell(out, present ? pattern.cells[static_cast<size_t>(row) * pattern.channels + channel]
                             : ModCell{});
      }
    }
  }
  // Samples beyond the slots have no record, so their data is left out too.
  for (size_t i = 0; i < std::min(mod.samples.size(), sample_slots); ++i) {
    const ModSample& sample = mod.samples[i];
    for (int8_t byte : sample.data) out.push_back(static_cast<uint8_t>(byte));
    if (sample.data.size() % 2 != 0) out.push_back(0);
  }
  return out;
}

bool WriteBytesFile(const std::vector<uint8_t>& bytes, const std::string& host_path) {
  std::ofstream file(host_path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

bool WriteModFile(const ModDescription& mod, const std::string& host_path) {
  return WriteBytesFile(WriteMod(mod), host_path);
}

}  // namespace player
