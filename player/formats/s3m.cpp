// S3M modules: "SCRM" at offset 44, FormatCode 9.
//
// Header, as read: 0 title (28 bytes), 32 order count, 34 instrument count,
// 36 pattern count, 42 sample format (1 signed, 2 unsigned), 48 global volume 0..64, 49 speed, 50
// tempo; from 96 the orders, then the instrument and the pattern parapointers. Flags, version,
// master volume and channel settings are not used.
#include <cstring>

#include "player/file_stream.h"
#include "player/formats/loader_table.h"
#include "player/formats/s3m_reader.h"
#include "player/song.h"

namespace player {
namespace {

constexpr uint32_t TitleBytes = 28;
constexpr uint32_t OrdersAt = 96;
constexpr uint16_t PitchBase = 8363;
constexpr uint32_t SampleFormatAt = 42;

bool ClaimsS3m(const Probe& probe, FileStream&) {
  return std::memcmp(probe.data() + 44, "SCRM", 4) == 0;
}

void LoadS3m(Song& song, FileStream& stream, Probe& probe) {
  song.FormatCode = FormatCode::S3m;
  const uint16_t sample_format = ReadLittleEndian16(&probe[SampleFormatAt]);
  S3mModule module{song, stream, stream.Position(), false, true, PitchBase, sample_format, {}, {}};
  if (song.Orders == nullptr) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for the order list");
    return;
  }
  const uint16_t order_count = ReadLittleEndian16(&probe[32]);
  const uint16_t instrument_count = ReadLittleEndian16(&probe[34]);
  const uint16_t pattern_count = ReadLittleEndian16(&probe[36]);
  const uint32_t header_bytes = OrdersAt + order_count + 2u * (instrument_count + pattern_count);
  if (!FileHolds(song, stream, module.start, header_bytes, "header")) return;
  S3mStartSong(module, probe[48]);
  song.SetTitle(FixedName(probe.data(), TitleBytes));
  song.InitialSpeed = probe[49];
  song.InitialTempo = probe[50];

  stream.Seek(module.start + OrdersAt);
  std::vector<uint8_t> orders(order_count);
  stream.Read(orders.data(), order_count);
  S3mStoreOrders(song, orders);
  module.instruments = S3mReadPointers(stream, instrument_count, instrument_count * 2u);
  module.patterns = S3mReadPointers(stream, pattern_count, pattern_count * 2u);
  S3mTrimOrders(song);
  S3mReadBody(module);
}

}  // namespace

constinit const LoaderEntry S3mEntry = {"S3M", ClaimsS3m, LoadS3m};

}  // namespace player
