/*
 * Turns a song description into big-endian chunks and then into file bytes. OktChunks fixes the
 * chunk order and fills in the contents, WriteOktChunks frames each chunk with a name and length,
 * and WriteOkt runs one after the other. A caller can edit the chunk list between the two steps.
 */
#include "player/writers/okt_writer.h"

#include <algorithm>

#include "player/formats/okt_header.h"

namespace player {
namespace {

void PutBigEndian16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

std::vector<uint8_t> Directory(const std::vector<OktSample>& samples) {
  std::vector<uint8_t> out;
  for (const OktSample& sample : samples) {
    for (size_t i = 0; i < OktSampleNameBytes; ++i)
      out.push_back(i < sample.name.size() ? static_cast<uint8_t>(sample.name[i]) : 0);
    PutBigEndian32(out, sample.length.value_or(static_cast<uint32_t>(sample.data.size())));
    // Loop fields count 16-bit words, so an odd byte is dropped: a loop_start of 7 is stored as 3,
    // which is byte 6.
    PutBigEndian16(out, sample.loop_start / 2);
    PutBigEndian16(out, sample.loop_length / 2);
    out.push_back(0);
    out.push_back(sample.volume);
    PutBigEndian16(out, 1);  // mode: other players mute mode 0 samples on some channels
  }
  // Trackers write all 36 entries.
  out.resize(std::max<size_t>(out.size(), 36 * OktSampleEntryBytes), 0);
  return out;
}

std::vector<uint8_t> PatternBody(const OktPattern& pattern) {
  std::vector<uint8_t> out;
  // Only the row count is stored, not the row width, so the pattern's channels must agree with the
  // "CMOD" flags.
  PutBigEndian16(out, pattern.rows);
  for (const OktCell& cell : pattern.cells)
    out.insert(out.end(), {cell.note, cell.sample, cell.effect, cell.param});
  return out;
}

}  // namespace

std::vector<OktChunk> OktChunks(const OktDescription& okt) {
  std::vector<OktChunk> chunks;
  std::vector<uint8_t> split;
  // Each flag adds one channel to the basic four: 4 channels give 0,0,0,0, 6 give 1,1,0,0 and 8
  // give 1,1,1,1.
  for (int pair = 0; pair < 4; ++pair) PutBigEndian16(split, pair < okt.channels - 4 ? 1 : 0);
  chunks.push_back({"CMOD", split});
  chunks.push_back({"SAMP", Directory(okt.samples)});
  std::vector<uint8_t> speed;
  PutBigEndian16(speed, okt.speed);
  chunks.push_back({"SPEE", speed});
  std::vector<uint8_t> pattern_count;
  PutBigEndian16(pattern_count, static_cast<uint32_t>(okt.patterns.size()));
  chunks.push_back({"SLEN", pattern_count});
  std::vector<uint8_t> song_length;
  PutBigEndian16(song_length, okt.song_length.value_or(static_cast<uint16_t>(okt.orders.size())));
  chunks.push_back({"PLEN", song_length});
  // Trackers write the whole 128-position list.
  std::vector<uint8_t> orders = okt.orders;
  // Only ever grows the list, so longer ones stay whole. The padding does not count in "PLEN",
  // which was taken from okt.orders.
  orders.resize(std::max<size_t>(orders.size(), 128), 0);
  chunks.push_back({"PATT", orders});
  for (const OktPattern& pattern : okt.patterns) chunks.push_back({"PBOD", PatternBody(pattern)});
  for (const OktSample& sample : okt.samples) {
    // The sample keeps its directory entry, so the nth "SBOD" belongs to the nth sample that has
    // data, not to the nth entry.
    if (sample.data.empty()) continue;
    chunks.push_back({"SBOD", std::vector<uint8_t>(sample.data.begin(), sample.data.end())});
  }
  return chunks;
}

std::vector<uint8_t> WriteOktChunks(const std::vector<OktChunk>& chunks) {
  std::vector<uint8_t> out = {'O', 'K', 'T', 'A', 'S', 'O', 'N', 'G'};
  for (const OktChunk& chunk : chunks) {
    for (size_t i = 0; i < 4; ++i)
      out.push_back(i < chunk.name.size() ? static_cast<uint8_t>(chunk.name[i]) : ' ');
    // An overriding length changes this field alone; the content below is still written in full.
    PutBigEndian32(out, chunk.length.value_or(static_cast<uint32_t>(chunk.content.size())));
    out.insert(out.end(), chunk.content.begin(), chunk.content.end());
  }
  return out;
}

std::vector<uint8_t> WriteOkt(const OktDescription& okt) { return WriteOktChunks(OktChunks(okt)); }

}  // namespace player
