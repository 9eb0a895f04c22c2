/*
 * Writes an STM file strictly front to back: header, instrument records, order list, patterns,
 * then sample data. The records come before the data they point to, so WriteStm works out each
 * data position in advance from the sizes of what will follow. Changing the order or size of a
 * section means changing that calculation too.
 */
#include "player/writers/stm_writer.h"

#include <algorithm>

#include "player/formats/stm_header.h"

namespace player {
namespace {

void PutName(std::vector<uint8_t>& out, const std::string& name, size_t width) {
  for (size_t i = 0; i < width; ++i)
    out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

void PutLittleEndian16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// A null instrument yields an empty slot. Both branches must append the same 32 bytes in total, or
// every later record would shift.
void PutInstrument(std::vector<uint8_t>& out, const StmInstrument* instrument, uint32_t data_at) {
  if (instrument == nullptr) {
    PutName(out, "", 14);
    PutLittleEndian16(out, 0);  // place
    PutLittleEndian16(out, 0);  // length
    PutLittleEndian16(out, 0);
    PutLittleEndian16(out, StmNoLoopEnd);
    out.insert(out.end(), {0, 0});
    PutLittleEndian16(out, StmPitchBase);
    out.insert(out.end(), 6, 0);
    return;
  }
  PutName(out, instrument->name, 12);
  out.push_back(0);  // name terminator
  out.push_back(0);  // instrument disk
  // The division drops any remainder: data at byte 1000 is stored as paragraph 62, which is byte
  // 992.
  PutLittleEndian16(out, data_at / 16);
  PutLittleEndian16(out, instrument->length.value_or(static_cast<uint16_t>(
                             std::min<size_t>(instrument->data.size(), 0xFFFF))));
  PutLittleEndian16(out, instrument->loop_start);
  PutLittleEndian16(out, instrument->loop_end);
  out.push_back(instrument->volume);
  out.push_back(0);
  PutLittleEndian16(out, instrument->middle_c_hz);
  out.insert(out.end(), 6, 0);
}

// b0 note, b1 instrument (top 5 bits) and volume bits 2..0, b2 volume bits
// 6..3 and the command, b3 the parameter.
void PutCell(std::vector<uint8_t>& out, const StmCell& cell) {
  out.push_back(cell.note);
  // Volume is split across two bytes: instrument 3, volume 65 and command 1 give 0x19 here and
  // 0x81 in the next byte.
  out.push_back(static_cast<uint8_t>((cell.instrument << 3) | (cell.volume & 7)));
  out.push_back(static_cast<uint8_t>(((cell.volume >> 3) << 4) | (cell.command & 0x0F)));
  out.push_back(cell.param);
}

}  // namespace

std::vector<uint8_t> WriteStm(const StmDescription& stm) {
  std::vector<uint8_t> out;
  PutName(out, stm.title, StmTitleBytes);
  const std::string signature = "!Scream!";
  out.insert(out.end(), signature.begin(), signature.end());
  out.push_back(0x1A);
  out.push_back(2);  // a module, not a song without samples
  out.push_back(2);  // version 2.21
  out.push_back(21);
  out.push_back(static_cast<uint8_t>(stm.speed << 4));
  const uint8_t pattern_count =
      stm.pattern_count.value_or(static_cast<uint8_t>(stm.patterns.size()));
  out.push_back(pattern_count);
  out.push_back(stm.global_volume);
  // Zero-fills the rest of the header, so that the records start at their fixed offset.
  out.resize(StmInstrumentsAt, 0);
  // Uses the real number of patterns, not pattern_count, because all of them are written whatever
  // the header says.
  uint32_t data_at = StmPatternsAt + StmPatternBytes * static_cast<uint32_t>(stm.patterns.size());
  for (int i = 0; i < StmInstrumentCount; ++i) {
    const bool present = static_cast<size_t>(i) < stm.instruments.size();
    PutInstrument(out, present ? &stm.instruments[i] : nullptr, data_at);
    if (present) data_at += static_cast<uint32_t>(stm.instruments[i].data.size());
  }
  std::vector<uint8_t> orders = stm.orders;
  // Cuts a longer list or fills a shorter one with end marks, so the fixed-size copy below always
  // has enough entries.
  orders.resize(StmOrderBytes, StmOrderEnd);
  out.insert(out.end(), orders.begin(), orders.begin() + StmOrderBytes);
  for (const StmPattern& pattern : stm.patterns) {
    for (const StmCell& cell : pattern.cells) PutCell(out, cell);
  }
  // Data goes out back to back in list order, just as data_at was summed above.
  for (const StmInstrument& instrument : stm.instruments) {
    for (int8_t byte : instrument.data) out.push_back(static_cast<uint8_t>(byte));
  }
  return out;
}

}  // namespace player
