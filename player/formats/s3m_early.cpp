// The early variant of S3M: "SCRM" at offset 60, FormatCode 10.
//
// Header, as read: 0 title (20 bytes), 28 version (above 14: packed patterns
// start with a length word), 32/34/36 parapointers of the pattern table,
// the instrument table and the order block, 42 global volume 0..64, 43
// speed in the high nibble, 48 pattern count, 50 instrument count, 52 order
// positions + 1. The order block skips 32 bytes, then holds one 5-byte
// record per position whose first byte is the pattern. Notes are stored
// 0x20 lower than in S3M, the tempo is fixed and the middle C is 8448 Hz.
#include <cstring>

#include "player/file_stream.h"
#include "player/formats/loader_table.h"
#include "player/formats/s3m_reader.h"
#include "player/song.h"

namespace player {
namespace {

constexpr uint32_t HeaderBytes = 64;
constexpr uint32_t TitleBytes = 20;
constexpr uint8_t LastVersionWithoutLength = 14;
constexpr uint8_t Tempo = 125;
constexpr uint16_t PitchBase = 8448;
constexpr uint32_t OrderBlockSkip = 32;
constexpr uint32_t OrderRecordBytes = 5;

bool ClaimsS3mEarly(const Probe& probe, FileStream&) {
  return std::memcmp(probe.data() + 60, "SCRM", 4) == 0;
}

// A parapointer table is read in whole 16-byte paragraphs.
constexpr uint32_t TableBytes(uint32_t count) { return (count * 2 + 15) & ~15u; }

std::vector<uint16_t> ReadTable(S3mModule& module, uint16_t paragraph, uint16_t count) {
  module.stream.Seek(module.start + 16u * paragraph);
  return S3mReadPointers(module.stream, count, TableBytes(count));
}

// Position count + 1 is stored; 0 would stand for 65535 positions and
// means none here.
std::vector<uint8_t> ReadOrders(S3mModule& module, uint16_t paragraph, uint16_t stored_count) {
  const uint32_t positions = stored_count == 0 ? 0 : stored_count - 1u;
  const uint32_t kept = std::min<uint32_t>(positions, S3mTableLimit);
  std::vector<uint8_t> records(kept * OrderRecordBytes);
  module.stream.Seek(module.start + 16u * paragraph + OrderBlockSkip);
  module.stream.Read(records.data(), static_cast<uint32_t>(records.size()));
  std::vector<uint8_t> orders(kept);
  for (uint32_t i = 0; i < kept; ++i) orders[i] = records[i * OrderRecordBytes];
  return orders;
}

void LoadS3mEarly(Song& song, FileStream& stream, Probe& probe) {
  song.FormatCode = FormatCode::S3mEarly;
  const bool length_words = probe[28] > LastVersionWithoutLength;
  S3mModule module{song, stream, stream.Position(), true, length_words, PitchBase, 0, {}, {}};
  if (song.Orders == nullptr) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for the order list");
    return;
  }
  if (!FileHolds(song, stream, module.start, HeaderBytes, "header")) return;
  S3mStartSong(module, probe[42]);
  song.SetTitle(FixedName(probe.data(), TitleBytes));
  song.InitialSpeed = probe[43] >> 4;
  song.InitialTempo = Tempo;

  module.instruments =
      ReadTable(module, ReadLittleEndian16(&probe[34]), ReadLittleEndian16(&probe[50]));
  module.patterns =
      ReadTable(module, ReadLittleEndian16(&probe[32]), ReadLittleEndian16(&probe[48]));
  S3mStoreOrders(
      song, ReadOrders(module, ReadLittleEndian16(&probe[36]), ReadLittleEndian16(&probe[52])));
  if (stream.Status != StreamStatus::Ok) {
    FailLoad(song, LoadStatus::ReadError, "its tables lie past the end of the file");
    return;
  }
  S3mTrimOrders(song);
  S3mReadBody(module);
}

}  // namespace

constinit const LoaderEntry S3mEarlyEntry = {"S3M (early)", ClaimsS3mEarly, LoadS3mEarly};

}  // namespace player
