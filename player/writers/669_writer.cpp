/*
 * Turns a Description669 into file bytes purely by appending, so the order of calls in Write669 is
 * the file layout. A fixed-size header comes first, then a record per sample, the cells of the
 * patterns, and the sample data last. Optional counts and lengths change only the number written;
 * how much data follows comes from the vectors.
 */
#include "player/writers/669_writer.h"

#include <algorithm>

#include "player/formats/669_header.h"

namespace player {
namespace {

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i)
    out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void PutLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The list is taken by value, so resizing pads or cuts a copy to the fixed size that keeps later
// fields in place.
void PutList(std::vector<uint8_t>& out, std::vector<uint8_t> list, uint8_t fill) {
  list.resize(Format669ListBytes, fill);
  out.insert(out.end(), list.begin(), list.begin() + Format669ListBytes);
}

// Note 24, sample 18, volume 9 give 0x61 and 0x29: the sample's upper two bits share the note's
// byte.
void PutCell(std::vector<uint8_t>& out, const Cell669& cell) {
  if (cell.note < Format669VolumeOnly) {
    out.push_back(static_cast<uint8_t>((cell.note << 2) | ((cell.sample >> 4) & 3)));
    out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.volume & 0x0F)));
  } else {
    out.push_back(cell.note);
    out.push_back(cell.note == Format669VolumeOnly ? static_cast<uint8_t>(cell.volume & 0x0F) : 0);
  }
  out.push_back(cell.effect);
}

}  // namespace

std::vector<uint8_t> Write669(const Description669& module) {
  std::vector<uint8_t> out = {'i', 'f'};
  PutText(out, module.message, 108);
  out.push_back(module.sample_count.value_or(static_cast<uint8_t>(module.samples.size())));
  out.push_back(module.pattern_count.value_or(static_cast<uint8_t>(module.patterns.size())));
  out.push_back(module.loop);
  PutList(out, module.orders, 0xFF);
  PutList(out, module.tempos, 4);
  std::vector<uint8_t> breaks;
  for (const Pattern669& pattern : module.patterns) breaks.push_back(pattern.last_row);
  PutList(out, breaks, 63);
  for (const Sample669& sample : module.samples) {
    PutText(out, sample.name, Format669SampleNameBytes);
    PutLittleEndian32(out, sample.length.value_or(static_cast<uint32_t>(sample.data.size())));
    PutLittleEndian32(out, sample.loop_start);
    PutLittleEndian32(out, sample.loop_end);
  }
  for (const Pattern669& pattern : module.patterns) {
    for (const Cell669& cell : pattern.cells) PutCell(out, cell);
  }
  for (const Sample669& sample : module.samples) {
    // Flipping the top bit shifts signed to unsigned: -128 becomes 0, 0 becomes 128.
    for (int8_t byte : sample.data) out.push_back(static_cast<uint8_t>(byte ^ 0x80));
  }
  return out;
}

}  // namespace player
