// S3M instruments into sample slots: the 80-byte instrument header, the
// loop, the pitch pair, and the sign test that finds unsigned data.
#include <algorithm>
#include <string>

#include "player/file_stream.h"
#include "player/formats/s3m_reader.h"
#include "player/formats/sample_reading.h"
#include "player/song.h"

namespace player {
namespace {

constexpr uint8_t SampleType = 1;
constexpr uint32_t NameAt = 48;
constexpr uint32_t NameBytes = 22;
constexpr uint8_t MaxVolume = 64;
constexpr uint32_t FlagsAt = 31;
// Flags: bit 0 loop, bit 1 stereo (the left channel's Length frames come
// first, then the right's), bit 2 16-bit little-endian frames.
constexpr uint8_t LoopFlag = 0x01;
constexpr uint8_t SixteenBitFlag = 0x04;
// The header's sample format word: how 16-bit data is stored.
constexpr uint16_t SignedFormat = 1;
constexpr uint16_t UnsignedFormat = 2;

// Bytes 0xC0..0xFF and 0x00..0x3F lie around 0 as signed values, bytes
// 0x40..0xBF around 0x80.
bool NearZero(uint8_t b) { return b >= 0xC0 || b <= 0x3F; }

// The header of a used instrument, its Length at most what the song model
// holds and its loop inside it.
SampleHeader HeaderOf(const S3mModule& module, const uint8_t* record) {
  SampleHeader header;
  const uint32_t length = std::min<uint32_t>(ReadLittleEndian32(record + 16), MaxSampleBytes);
  header.Length = static_cast<int32_t>(length);
  if (length == 0) return header;
  if ((record[FlagsAt] & LoopFlag) != 0) {
    // A start past the end is brought to the end: it cannot loop there.
    const uint32_t loop_start = std::min(ReadLittleEndian32(record + 20), length);
    const uint32_t loop_end = ReadLittleEndian32(record + 24);
    header.LoopStart = static_cast<int32_t>(loop_start);
    if (loop_end > loop_start) {
      header.LoopLength = static_cast<int32_t>(std::min(loop_end - loop_start, length));
    }
  }
  header.Volume = std::min(record[28], MaxVolume);
  header.PitchBase = module.pitch_base;
  header.PitchRate = ReadLittleEndian16(record + 32);
  // The loop keeps its start and loses its end; a start at or past the end
  // leaves no loop.
  if (header.LoopLength > header.Length) header.LoopLength = header.Length;
  if (header.LoopStart + header.LoopLength > header.Length) {
    header.LoopLength = std::max(0, header.Length - header.LoopStart);
  }
  return header;
}

// 16-bit data is as the header's format word says; 8-bit data, and 16-bit
// data of a file that does not say, goes by the sign test.
bool SampleIsUnsigned(const S3mModule& module, const SampleHeader& header, bool sixteen_bit) {
  if (sixteen_bit && module.sample_format == SignedFormat) return false;
  if (sixteen_bit && module.sample_format == UnsignedFormat) return true;
  return S3mLooksUnsigned(header);
}

// Loads instrument `number` (1-based); false stops the sample loading.
bool ReadInstrument(S3mModule& module, uint16_t number) {
  Song& song = module.song;
  FileStream& stream = module.stream;
  Sample* sample = song.GetSample(number);
  if (sample == nullptr) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for sample " + std::to_string(number));
    return false;
  }
  uint8_t record[S3mInstrumentBytes];
  stream.Seek(module.start + 16u * module.instruments[number - 1]);
  stream.Read(record, S3mInstrumentBytes);
  if (stream.Status != StreamStatus::Ok) {
    // A header outside the file: nothing after it can be read either.
    FailLoad(song, LoadStatus::ReadError,
             "instrument " + std::to_string(number) + " lies past the end of the file");
    return false;
  }
  if (record[0] != SampleType) {
    sample->SetHeader(nullptr);  // empty, also over a damaged archive member's sample
    return true;
  }
  sample->SetName(FixedName(record + NameAt, NameBytes));
  // Instruments no loaded pattern plays keep their name but no data.
  SampleHeader header = number < module.used.size() && module.used[number]
                            ? HeaderOf(module, record)
                            : SampleHeader{};
  if (header.Length == 0) {
    sample->SetHeader(nullptr);
    return true;
  }
  // Length counts frames; of a stereo sample only the left channel is read.
  const bool sixteen_bit = (record[FlagsAt] & SixteenBitFlag) != 0;
  stream.Seek(module.start + 16u * ReadLittleEndian16(record + 14));
  if (!ReadSample(song, stream, header, number,
                  sixteen_bit ? SampleWidth::Bits16 : SampleWidth::Bits8)) {
    return false;
  }
  if (SampleIsUnsigned(module, header, sixteen_bit)) SignSampleData(header);
  if (!sample->SetHeader(&header)) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for sample " + std::to_string(number));
    return false;
  }
  return true;
}

}  // namespace

bool S3mLooksUnsigned(const SampleHeader& header) {
  uint32_t around_zero = 0;
  uint32_t around_middle = 0;
  for (int32_t j = 1; j < header.Length; ++j) {
    const uint8_t a = static_cast<uint8_t>(header.At(j - 1));
    const uint8_t b = static_cast<uint8_t>(header.At(j));
    if (((a ^ b) & 0x80) == 0) continue;
    if (NearZero(a) && NearZero(b)) ++around_zero;
    if (!NearZero(a) && !NearZero(b)) ++around_middle;
  }
  return around_middle > around_zero;
}

void S3mReadSamples(S3mModule& module) {
  for (size_t i = 1; i <= module.instruments.size(); ++i) {
    if (!ReadInstrument(module, static_cast<uint16_t>(i))) return;
  }
}

}  // namespace player
