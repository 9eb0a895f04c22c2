// Builds S3M files, in the current layout or the early variant's, from a
// short description: fixtures for tests, demo music and benchmarks. Both
// layouts come from one description, so one song can be written both ways.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace player {

// A note byte as S3M stores it: octave in the high nibble, note 0..11
// (C..B) in the low one. C-4 is 0x40.
constexpr uint8_t S3mNote(uint8_t octave, uint8_t note) {
  return static_cast<uint8_t>(octave << 4 | note);
}
constexpr uint8_t S3mNoteOff = 254;

// One packed entry. Commands are numbered A = 1, B = 2, ...
struct S3mNoteEntry {
  uint8_t row = 0;              // 0..63
  uint8_t channel = 0;          // 0-based, 0..31
  std::optional<uint8_t> note;  // with `instrument`; written as the current layout's byte
  uint8_t instrument = 0;
  std::optional<uint8_t> volume;
  uint8_t command = 0;  // 0 = none
  uint8_t parameter = 0;

  static S3mNoteEntry At(uint8_t row, uint8_t channel) {
    S3mNoteEntry entry;
    entry.row = row;
    entry.channel = channel;
    return entry;
  }
  S3mNoteEntry& Play(uint8_t note_byte, uint8_t instrument_number) {
    note = note_byte;
    instrument = instrument_number;
    return *this;
  }
  S3mNoteEntry& Volume(uint8_t value) {
    volume = value;
    return *this;
  }
  S3mNoteEntry& Command(uint8_t number, uint8_t value) {
    command = number;
    parameter = value;
    return *this;
  }
};

struct S3mPattern {
  std::vector<S3mNoteEntry> entries;  // any order; written row by row
  // Packed bytes written instead of the entries (for damaged data).
  std::optional<std::vector<uint8_t>> packed;
  // Length word written instead of the true one (it counts itself).
  std::optional<uint16_t> length_word;
};

struct S3mInstrument {
  uint8_t type = 1;           // 1 = sample
  std::string name;           // up to 28 bytes; the loader reads 22
  std::vector<int8_t> data;   // the sound, signed
  bool store_signed = false;  // S3M stores 8-bit data unsigned unless told otherwise
  // 16-bit sound, signed; written instead of `data` when not empty (flags
  // bit 2), signed or unsigned as the description's sample_format says.
  std::vector<int16_t> data16;
  // Stereo (flags bit 1): the right channel, of the same width and length,
  // written after the left one (`data` or `data16`).
  std::vector<int8_t> right;
  std::vector<int16_t> right16;
  uint32_t loop_start = 0;
  uint32_t loop_end = 0;
  bool loop = false;
  uint8_t volume = 64;
  uint16_t middle_c = 8363;        // Hz
  std::optional<uint32_t> length;  // length field when it must differ from the data
  std::optional<uint8_t> flags;    // flags byte when it must differ from the data

  size_t Frames() const { return data16.empty() ? data.size() : data16.size(); }
  bool Stereo() const { return !right.empty() || !right16.empty(); }

  static S3mInstrument Sample(std::string name, std::vector<int8_t> data) {
    S3mInstrument instrument;
    instrument.name = std::move(name);
    instrument.data = std::move(data);
    return instrument;
  }
  S3mInstrument& Loop(uint32_t start, uint32_t end) {
    loop = true;
    loop_start = start;
    loop_end = end;
    return *this;
  }
};

struct S3mDescription {
  bool early = false;
  std::string title;     // up to 28 bytes (20 in the early layout)
  uint8_t version = 15;  // early layout: above 14 means length words
  uint8_t global_volume = 64;
  uint8_t speed = 6;
  uint8_t tempo = 125;          // not stored by the early layout
  uint16_t sample_format = 2;   // 1 signed, 2 unsigned; not stored by the early layout
  std::vector<uint8_t> orders;  // file bytes: 0-based patterns, 254, 255
  std::vector<S3mInstrument> instruments;
  std::vector<S3mPattern> patterns;
  // Counts written instead of the true ones (the tables follow the true
  // ones); for the early layout `order_count` is the stored position count + 1.
  std::optional<uint16_t> order_count, instrument_count, pattern_count;
  bool pad_to_probe = true;  // false: the file ends after its last byte
  // Parapointers written instead of the true ones, by index.
  std::vector<std::pair<size_t, uint16_t>> instrument_pointers, pattern_pointers;
};

// The file's bytes, padded with zeros to at least the 2048-byte probe
// unless the description says not to.
std::vector<uint8_t> WriteS3m(const S3mDescription& s3m);

}  // namespace player
