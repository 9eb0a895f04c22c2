// The OKT loader: a walk over the chunks after "OKTASONG", each handed to a
// handler by name. The song plays like a MOD: Amiga periods, 8-bit signed
// samples, the pitch pair 8192 / 8192.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "mem/heap.h"
#include "player/effect_codes.h"
#include "player/file_stream.h"
#include "player/formats/loader_table.h"
#include "player/formats/okt_header.h"
#include "player/formats/sample_reading.h"
#include "player/song.h"

namespace player {
namespace {

// Sample numbers are bytes in the cells (the file's 0..255 plus 1), so no
// more than 256 slots can ever be named; patterns likewise through the
// order bytes.
constexpr uint16_t OktMaxSamples = 256;
constexpr uint16_t OktMaxPatterns = 256;

class OktReader {
 public:
  explicit OktReader(Song& song) : song_(song) {
    song_.SetTitle(song_.FileName.str());
    song_.InitialSpeed = OktSpeed;
    song_.InitialTempo = OktTempo;
    song_.GlobalVolume = OktGlobalVolume;
    song_.ChannelCount = OktMaxChannels;
  }
  virtual ~OktReader() { song_.ChannelCount = static_cast<uint8_t>(MaxChannels); }  // Done
  OktReader(const OktReader&) = delete;
  OktReader& operator=(const OktReader&) = delete;

  virtual void Walk(FileStream& stream);
  // False stops the walk.
  virtual bool HandleChunk(FileStream& stream, const char* name, uint32_t length);

  uint16_t NextPattern = 1;
  uint16_t NextSampleData = 1;
  uint16_t NextTrack = 1;
  uint16_t MaxChannels = 0;

 private:
  bool ReadSpeed(FileStream& stream);
  bool ReadSongLength(FileStream& stream);
  bool ReadOrders(FileStream& stream, uint32_t length);
  bool ReadDirectory(FileStream& stream, uint32_t length);
  bool ReadPattern(FileStream& stream, uint32_t length);
  bool ReadSampleData(FileStream& stream, uint32_t length);
  bool Refuse(LoadStatus status, const char* reason) {
    FailLoad(song_, status, reason);
    return false;
  }

  Song& song_;
};

// Lengths are unsigned: one past the rest of the file ends the walk, and
// every chunk moves the stream on by at least its header.
void OktReader::Walk(FileStream& stream) {
  for (;;) {
    const uint32_t size = stream.Size();
    const uint32_t position = stream.Position();
    if (stream.Status != StreamStatus::Ok || position > size ||
        size - position < OktChunkHeaderBytes)
      return;
    std::array<uint8_t, OktChunkHeaderBytes> header{};
    stream.Read(header.data(), OktChunkHeaderBytes);
    char name[5] = {};
    std::memcpy(name, header.data(), 4);
    const uint32_t length = ReadBigEndian32(header.data() + 4);
    const uint32_t content = position + OktChunkHeaderBytes;
    if (stream.Status != StreamStatus::Ok || size - content < length) return;
    if (!HandleChunk(stream, name, length)) return;
    stream.Seek(content + length);
  }
}

bool OktReader::HandleChunk(FileStream& stream, const char* name, uint32_t length) {
  const std::string chunk(name, 4);
  if (chunk == "CMOD") {
    std::array<uint8_t, 8> unused{};
    if (length != unused.size()) return false;
    stream.Read(unused.data(), unused.size());
    return true;
  }
  if (chunk == "SAMP") return ReadDirectory(stream, length);
  if (chunk == "SPEE") return length == 2 && ReadSpeed(stream);
  if (chunk == "PLEN") return length == 2 && ReadSongLength(stream);
  if (chunk == "PATT") return ReadOrders(stream, length);
  if (chunk == "PBOD") return ReadPattern(stream, length);
  if (chunk == "SBOD") return ReadSampleData(stream, length);
  return true;  // "SLEN" and unknown chunks are passed over
}

bool OktReader::ReadSpeed(FileStream& stream) {
  std::array<uint8_t, 2> value{};
  stream.Read(value.data(), value.size());
  song_.InitialSpeed = value[1];
  return true;
}

// More positions than the order list has would play past its end.
bool OktReader::ReadSongLength(FileStream& stream) {
  std::array<uint8_t, 2> value{};
  stream.Read(value.data(), value.size());
  song_.SongLength = std::min(ReadBigEndian16(value.data()), OktMaxOrders);
  return true;
}

// Pattern numbers from 0 become 1-based in all 256 positions, so that the
// positions the chunk leaves out name pattern 1.
bool OktReader::ReadOrders(FileStream& stream, uint32_t length) {
  if (song_.Orders == nullptr) return false;
  stream.Read(song_.Orders, std::min<uint32_t>(length, OktMaxOrders));
  for (uint16_t i = 0; i < OrderCount; ++i) ++song_.Orders[i];
  return true;
}

// Each "SAMP" chunk describes the samples from 1 on; the data comes later
// in "SBOD" chunks.
bool OktReader::ReadDirectory(FileStream& stream, uint32_t length) {
  if (length % OktSampleEntryBytes != 0) return false;
  const uint32_t entries = std::min<uint32_t>(length / OktSampleEntryBytes, OktMaxSamples);
  for (uint16_t k = 1; k <= entries; ++k) {
    std::array<uint8_t, OktSampleEntryBytes> entry{};
    stream.Read(entry.data(), entry.size());
    SampleHeader header;
    header.Length = StorableLength(ReadBigEndian32(entry.data() + OktLengthAt));
    // Compatibility: word counts doubled in 16 bits, as the format's
    // player keeps them.
    header.LoopStart = static_cast<uint16_t>(2 * ReadBigEndian16(entry.data() + OktLoopStartAt));
    header.LoopLength = static_cast<uint16_t>(2 * ReadBigEndian16(entry.data() + OktLoopLengthAt));
    header.Volume = std::min<uint8_t>(entry[OktVolumeAt], 64);
    Sample* sample = song_.GetSample(k);
    if (sample == nullptr) return Refuse(LoadStatus::NoMemory, "no memory for a sample");
    if (!sample->SetHeader(header.Length > 0 ? &header : nullptr))
      return Refuse(LoadStatus::NoMemory, "no memory for a sample");
    sample->SetName(FixedName(entry.data(), OktSampleNameBytes) + "  ");
  }
  return true;
}

bool OktReader::ReadPattern(FileStream& stream, uint32_t length) {
  if (length < OktMinPatternChunk || length > OktMaxPatternChunk) return false;
  std::array<uint8_t, OktMaxPatternChunk> data{};
  stream.Read(data.data(), length);
  const uint16_t rows = ReadBigEndian16(data.data());
  if (rows == 0 || rows > OktMaxRows) return false;
  const uint32_t channels = (length - 2) / (OktCellBytes * rows);
  if (channels > OktMaxChannels) return false;
  MaxChannels = std::max<uint16_t>(MaxChannels, static_cast<uint16_t>(channels));
  if (NextPattern > OktMaxPatterns) return true;  // no order can name it
  Pattern* pattern = song_.GetPattern(NextPattern);
  if (pattern == nullptr) return Refuse(LoadStatus::NoMemory, "no memory for a pattern");
  pattern->SetRowCount(static_cast<uint8_t>(rows));
  // Cells are read where they lie, rows of `channels` cells each.
  const uint8_t* cells_at = data.data() + 2;
  NoteCell cells[TrackRows];
  for (uint8_t c = 1; c <= channels; ++c) {
    std::fill(std::begin(cells), std::end(cells), NoteCell{});
    for (uint16_t r = 0; r < rows; ++r) {
      cells[r] = ConvertOktCell(cells_at + (r * channels + (c - 1)) * OktCellBytes);
      const uint8_t effect = cells[r].Effect;
      if ((effect == ToByte(EffectCode::PositionJump) ||
           effect == ToByte(EffectCode::PatternBreak)) &&
          r + 1 < pattern->RowCount()) {
        pattern->SetRowCount(static_cast<uint8_t>(r + 1));
      }
    }
    Track* track = song_.GetTrack(NextTrack);
    if (track == nullptr || !track->Pack(cells)) {
      return Refuse(LoadStatus::NoMemory, "no memory for a track");
    }
    pattern->SetTrackNumber(c, NextTrack);
    ++NextTrack;
  }
  ++NextPattern;
  return true;
}

// The data chunks go, in file order, to the samples the directory gave a
// length. The blocks come from the main heap.
bool OktReader::ReadSampleData(FileStream& stream, uint32_t length) {
  auto has_length = [this](uint16_t n) {
    const SampleHeader* header = song_.FindSampleHeader(n);
    return header != nullptr && header->Length != 0;
  };
  while (NextSampleData <= OktMaxSamples && !has_length(NextSampleData)) ++NextSampleData;
  Sample* sample = song_.FindSample(NextSampleData);
  if (sample == nullptr || sample->Header == nullptr) return false;
  SampleHeader& header = *sample->Header;
  FreeSampleData(header);
  // Data past what the model holds is left in the file.
  header.Length = StorableLength(length);
  if (!ReadSample(song_, stream, header, NextSampleData, SampleWidth::Bits8,
                  &mem::ObjectMemory())) {
    return false;
  }
  ShortenLoop(header);
  HalveIfSet(*sample);
  ++NextSampleData;
  return true;
}

bool ClaimsOkt(const Probe& probe, FileStream&) {
  return std::memcmp(probe.data(), "OKTASONG", OktSignatureBytes) == 0;
}

void LoadOkt(Song& song, FileStream& stream, Probe&) {
  song.FormatCode = FormatCode::Okt;
  song.LoadStatus = LoadStatus::ReadError;
  stream.Seek(stream.Position() + OktSignatureBytes);
  {
    OktReader reader(song);
    reader.Walk(stream);
  }
  // ReadError without a reason is the start value: nothing failed.
  if (song.LoadStatus == LoadStatus::ReadError && song.LoadReason.empty()) {
    song.LoadStatus = LoadStatus::Loaded;
  }
}

}  // namespace

constinit const LoaderEntry OktEntry = {"OKT", ClaimsOkt, LoadOkt};

}  // namespace player
