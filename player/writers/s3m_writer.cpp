/*
 * Builds an S3M image in one growing byte vector, in either of two layouts. The layout's writer
 * first reserves the header and tables, then PutBody appends records, patterns and sound on
 * 16-byte boundaries and reports where they landed, and last the writer goes back to fill in the
 * pointers. The tables must therefore have their full size before PutBody runs, because nothing
 * can be inserted ahead of the body afterwards.
 */
#include "player/writers/s3m_writer.h"

#include <algorithm>
#include <map>

namespace player {
namespace {

constexpr size_t MinimumFileBytes = 2048;
constexpr uint8_t NoteFlag = 0x20, VolumeFlag = 0x40, CommandFlag = 0x80;
constexpr uint8_t EarlyNoteOffset = 0x20;

// Overwrites in place, low byte first; the vector must already reach past at + 1.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}
// Writes no terminator and leaves the remaining bytes as they were, so callers rely on a
// zero-filled buffer.
void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width) {
  for (size_t i = 0; i < width && i < text.size(); ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
// Pads to the next paragraph and returns its number.
uint16_t NextParagraph(std::vector<uint8_t>& out) {
  // Rounds up to a multiple of 16: 100 bytes become 112, paragraph 7, while 112 stays 112. The
  // number fits its 16 bits only while the position is below 1 MiB.
  out.resize((out.size() + 15) & ~size_t{15}, 0);
  return static_cast<uint16_t>(out.size() / 16);
}

std::vector<uint8_t> PackPattern(const S3mPattern& pattern, bool early) {
  if (pattern.packed) return *pattern.packed;
  // Groups the entries by row, keeping their given order within a row. Entries with a row above 63
  // are never visited by the loop below.
  std::map<int, std::vector<const S3mNoteEntry*>> rows;
  for (const S3mNoteEntry& entry : pattern.entries) rows[entry.row].push_back(&entry);
  std::vector<uint8_t> data;
  for (int row = 0; row < 64; ++row) {
    for (const S3mNoteEntry* e : rows[row]) {
      uint8_t flags = e->channel & 0x1F;
      // Tests whether a note is present, not its value, so note byte 0 is still written; the same
      // goes for volume 0.
      if (e->note) flags |= NoteFlag;
      if (e->volume) flags |= VolumeFlag;
      if (e->command != 0) flags |= CommandFlag;
      data.push_back(flags);
      if (e->note) {
        const bool real_note = *e->note < S3mNoteOff;
        // Early notes are stored two octaves lower, so 0x40 becomes 0x20. Bytes from S3mNoteOff up
        // are markers, not pitches, and go out unchanged.
        data.push_back(early && real_note ? static_cast<uint8_t>(*e->note - EarlyNoteOffset)
                                          : *e->note);
        data.push_back(e->instrument);
      }
      if (e->volume) data.push_back(*e->volume);
      if (e->command != 0) {
        data.push_back(e->command);
        data.push_back(e->parameter);
      }
    }
    // A zero byte ends every row, empty ones included, so a pattern without entries packs to 64
    // zero bytes.
    data.push_back(0);
  }
  return data;
}

std::vector<uint8_t> InstrumentRecord(const S3mInstrument& in, uint16_t data_paragraph) {
  std::vector<uint8_t> record(80, 0);
  record[0] = in.type;
  Put16(record, 14, data_paragraph);
  // Counts frames of one channel, not bytes: 100 frames of 16-bit stereo store 100 here, though
  // their data takes 400 bytes.
  Put32(record, 16, in.length.value_or(static_cast<uint32_t>(in.Frames())));
  Put32(record, 20, in.loop_start);
  Put32(record, 24, in.loop_end);
  record[28] = in.volume;
  // The bits add up: a looped 16-bit stereo sample gets 1 + 2 + 4 = 7.
  const uint8_t flags = (in.loop ? 1 : 0) | (in.Stereo() ? 2 : 0) | (in.data16.empty() ? 0 : 4);
  record[31] = in.flags.value_or(flags);
  Put16(record, 32, in.middle_c);
  PutText(record, 48, in.name, 28);
  PutText(record, 76, "SCRS", 4);
  return record;
}

void PutFrames(std::vector<uint8_t>& bytes, const std::vector<int8_t>& frames, bool store_signed) {
  for (const int8_t frame : frames) {
    // Flipping the top bit turns signed into unsigned: -128 becomes 0, 0 becomes 0x80 and 127
    // becomes 0xFF.
    bytes.push_back(static_cast<uint8_t>(frame) ^ (store_signed ? 0 : 0x80));
  }
}
void PutFrames(std::vector<uint8_t>& bytes, const std::vector<int16_t>& frames, bool store_signed) {
  for (const int16_t frame : frames) {
    const uint16_t word = static_cast<uint16_t>(frame) ^ (store_signed ? 0 : 0x8000);
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
}

std::vector<uint8_t> SampleBytes(const S3mInstrument& in, uint16_t sample_format) {
  std::vector<uint8_t> bytes;
  // The left channel's width selects the pair to write, and the right channel follows it whole,
  // not interleaved. Signedness is set per instrument for 8-bit data but by the file-wide
  // sample_format for 16-bit data.
  if (in.data16.empty()) {
    PutFrames(bytes, in.data, in.store_signed);
    PutFrames(bytes, in.right, in.store_signed);
  } else {
    PutFrames(bytes, in.data16, sample_format == 1);
    PutFrames(bytes, in.right16, sample_format == 1);
  }
  return bytes;
}

uint16_t Override(const std::vector<std::pair<size_t, uint16_t>>& overrides, size_t index,
                  uint16_t value) {
  // The first match wins if an index is listed twice.
  for (const auto& [i, v] : overrides)
    if (i == index) return v;
  return value;
}

// Patterns, instrument records and sample data after the tables; returns the
// parapointers of instruments and patterns.
void PutBody(std::vector<uint8_t>& out, const S3mDescription& s3m, std::vector<uint16_t>& ins,
             std::vector<uint16_t>& pat, std::vector<size_t>& record_at) {
  const bool length_words = !s3m.early || s3m.version > 14;
  // Records are reserved as zeros because each one holds the paragraph of its sound, which is
  // known only after the patterns are placed. At 80 bytes, five paragraphs, they follow each other
  // without gaps.
  for (size_t i = 0; i < s3m.instruments.size(); ++i) {
    ins.push_back(NextParagraph(out));
    record_at.push_back(out.size());
    out.resize(out.size() + 80, 0);
  }
  for (const S3mPattern& p : s3m.patterns) {
    pat.push_back(NextParagraph(out));
    const std::vector<uint8_t> data = PackPattern(p, s3m.early);
    if (length_words) {
      // The word includes its own two bytes, so an empty pattern of 64 bytes stores 66.
      const uint16_t word = p.length_word.value_or(static_cast<uint16_t>(data.size() + 2));
      out.push_back(static_cast<uint8_t>(word));
      out.push_back(static_cast<uint8_t>(word >> 8));
    }
    Append(out, data);
  }
  for (size_t i = 0; i < s3m.instruments.size(); ++i) {
    const uint16_t paragraph = NextParagraph(out);
    Append(out, SampleBytes(s3m.instruments[i], s3m.sample_format));
    const std::vector<uint8_t> record = InstrumentRecord(s3m.instruments[i], paragraph);
    // record_at holds offsets rather than iterators, since appending to `out` may move its
    // storage.
    std::copy(record.begin(), record.end(), out.begin() + static_cast<ptrdiff_t>(record_at[i]));
  }
}

std::vector<uint8_t> WriteCurrent(const S3mDescription& s3m) {
  // Sized by the true element counts, not the overriding ones: 4 orders, 2 instruments and 3
  // patterns take 96 + 4 + 10 = 110 bytes, and the first record starts at 112.
  const size_t tables = 96 + s3m.orders.size() + 2 * (s3m.instruments.size() + s3m.patterns.size());
  std::vector<uint8_t> out(tables, 0);
  PutText(out, 0, s3m.title, 28);
  out[28] = 0x1A;
  out[29] = 16;
  Put16(out, 32, s3m.order_count.value_or(static_cast<uint16_t>(s3m.orders.size())));
  Put16(out, 34, s3m.instrument_count.value_or(static_cast<uint16_t>(s3m.instruments.size())));
  Put16(out, 36, s3m.pattern_count.value_or(static_cast<uint16_t>(s3m.patterns.size())));
  Put16(out, 40, 0x1320);
  Put16(out, 42, s3m.sample_format);
  PutText(out, 44, "SCRM", 4);
  out[48] = s3m.global_volume;
  out[49] = s3m.speed;
  out[50] = s3m.tempo;
  out[51] = 0xB0;
  // The first 16 channels get their own number as setting; 255 marks the others as unused.
  for (int c = 0; c < 32; ++c) out[64 + c] = c < 16 ? static_cast<uint8_t>(c) : 255;
  std::copy(s3m.orders.begin(), s3m.orders.end(), out.begin() + 96);
  std::vector<uint16_t> ins, pat;
  std::vector<size_t> record_at;
  PutBody(out, s3m, ins, pat, record_at);
  // `at` runs on from the instrument pointers into the pattern pointers, so the two loops must
  // keep this order.
  size_t at = 96 + s3m.orders.size();
  for (size_t i = 0; i < ins.size(); ++i, at += 2)
    Put16(out, at, Override(s3m.instrument_pointers, i, ins[i]));
  for (size_t i = 0; i < pat.size(); ++i, at += 2)
    Put16(out, at, Override(s3m.pattern_pointers, i, pat[i]));
  return out;
}

std::vector<uint8_t> WriteEarly(const S3mDescription& s3m) {
  std::vector<uint8_t> out(64, 0);
  PutText(out, 0, s3m.title, 20);
  out[28] = s3m.version;
  PutText(out, 60, "SCRM", 4);
  out[42] = s3m.global_volume;
  // Speed sits in the high nibble: 6 is stored as 0x60, and values above 15 lose their upper bits.
  out[43] = static_cast<uint8_t>(s3m.speed << 4);
  Put16(out, 48, s3m.pattern_count.value_or(static_cast<uint16_t>(s3m.patterns.size())));
  Put16(out, 50, s3m.instrument_count.value_or(static_cast<uint16_t>(s3m.instruments.size())));
  Put16(out, 52, s3m.order_count.value_or(static_cast<uint16_t>(s3m.orders.size() + 1)));
  // Tables in whole paragraphs: instruments, patterns, then the order block.
  const uint16_t ins_table = NextParagraph(out);
  out.resize(out.size() + 2 * s3m.instruments.size(), 0);
  const uint16_t pat_table = NextParagraph(out);
  out.resize(out.size() + 2 * s3m.patterns.size(), 0);
  const uint16_t order_block = NextParagraph(out);
  // The order block opens with 32 zero bytes, then takes five bytes per position: the order and
  // four zeros.
  out.resize(out.size() + 32, 0);
  for (uint8_t order : s3m.orders) {
    out.push_back(order);
    out.insert(out.end(), 4, 0);
  }
  // The header names the pattern table before the instrument table, the reverse of their places in
  // the file.
  Put16(out, 32, pat_table);
  Put16(out, 34, ins_table);
  Put16(out, 36, order_block);
  std::vector<uint16_t> ins, pat;
  std::vector<size_t> record_at;
  PutBody(out, s3m, ins, pat, record_at);
  for (size_t i = 0; i < ins.size(); ++i)
    Put16(out, ins_table * 16u + 2 * i, Override(s3m.instrument_pointers, i, ins[i]));
  for (size_t i = 0; i < pat.size(); ++i)
    Put16(out, pat_table * 16u + 2 * i, Override(s3m.pattern_pointers, i, pat[i]));
  return out;
}

}  // namespace

std::vector<uint8_t> WriteS3m(const S3mDescription& s3m) {
  std::vector<uint8_t> out = s3m.early ? WriteEarly(s3m) : WriteCurrent(s3m);
  // The size test matters because resize would otherwise cut a longer file down to the minimum.
  if (s3m.pad_to_probe && out.size() < MinimumFileBytes) out.resize(MinimumFileBytes, 0);
  return out;
}

}  // namespace player
