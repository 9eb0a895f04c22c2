// What the S3M entry and its early variant share (s3m_reader.cpp): the
// parapointer tables, the order list rules, the commands, the packed-pattern
// reader and the sample reader.
// A parapointer p addresses module start + 16 * p; numbers are little-endian.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "player/loader.h"

namespace player {

class Song;
class FileStream;
struct SampleHeader;

// The song keeps at most this many orders, instruments and patterns; a file
// declaring more has the rest skipped.
constexpr uint16_t S3mTableLimit = 256;
constexpr uint32_t S3mInstrumentBytes = 80;
constexpr uint32_t S3mPackedPatternLimit = 5000;
constexpr int S3mRows = 64;

struct S3mModule {
  Song& song;
  FileStream& stream;
  uint32_t start;                     // the module's first byte in the stream
  bool early;                         // the early variant's rules
  bool length_words;                  // each packed pattern starts with its length
  uint16_t pitch_base;                // numerator of the sample pitch pair
  uint16_t sample_format;             // 1 signed, 2 unsigned; 0 when the layout has none
  std::vector<uint16_t> instruments;  // parapointers, at most S3mTableLimit
  std::vector<uint16_t> patterns;     // parapointers, at most S3mTableLimit
  // Instrument numbers some loaded pattern plays; index = instrument byte.
  std::array<bool, 256> used{};
  uint8_t highest_channel = 1;  // one above the highest channel with a note
};

// Fields both variants set the same way once they claim the file.
void S3mStartSong(S3mModule& module, uint8_t global_volume);

// Stores the first orders of `file_orders` (0-based pattern numbers) as
// 1-based ones, as many as the song's LastOrder and the table allow, and
// sets SongLength.
void S3mStoreOrders(Song& song, const std::vector<uint8_t>& file_orders);
// The trailing empty orders go, then the ones before FirstOrder are emptied.
void S3mTrimOrders(Song& song);

// Reads `count` little-endian parapointers from the stream, keeping the
// first S3mTableLimit.
std::vector<uint16_t> S3mReadPointers(FileStream& stream, uint32_t count, uint32_t table_bytes);

// Patterns that some order names, then (while LoadStatus is at most 1) the
// samples, then the channel count.
void S3mReadBody(S3mModule& module);

// Every pattern some order names, each walked into tracks of 16 channels.
void S3mReadPatterns(S3mModule& module);
// Every declared instrument (up to the limit) into the sample slots.
void S3mReadSamples(S3mModule& module);

// A pattern command (A = 1, B = 2, ...) as an internal effect code and its
// parameter. `early` selects the early variant, whose A command keeps the
// speed in the parameter's high nibble. Commands without a counterpart here
// become codes that no effect handles.
struct S3mEffect {
  uint8_t code;
  uint8_t parameter;
};
S3mEffect ConvertS3mCommand(uint8_t command, uint8_t parameter, bool early);

// The sign test over the whole sample: true when its bytes cluster around
// 0x80 rather than around 0, that is, when they are stored unsigned.
bool S3mLooksUnsigned(const SampleHeader& header);

}  // namespace player
