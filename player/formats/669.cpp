// The 669 loader: 8 channels, patterns whose lengths come from the break
// list, speeds from the tempo list, unsigned sample data.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "player/effect_codes.h"
#include "player/file_stream.h"
#include "player/formats/669_header.h"
#include "player/formats/loader_table.h"
#include "player/formats/pattern_reading.h"
#include "player/formats/sample_reading.h"
#include "player/period_tables.h"
#include "player/song.h"

namespace player {
namespace {

constexpr uint8_t Speed669 = 4;
constexpr uint8_t Tempo669 = 80;
constexpr uint8_t GlobalVolume669 = 255;
constexpr uint8_t SampleVolume669 = 64;

// b0 note in the top 6 bits and sample bits 5..4 (254 volume only, 255
// empty), b1 sample bits 3..0 and volume 0..15, b2 command and value.
NoteCell Convert669Cell(const uint8_t* b) {
  NoteCell cell;
  if (b[0] < Format669VolumeOnly) {
    cell.Period = PeriodTable[b[0] >> 2];
    cell.Sample = static_cast<uint8_t>((b[0] & 3) * 16 + (b[1] >> 4) + 1);
  }
  if (b[0] != Format669Empty) {
    const uint8_t v = b[1] & 0x0F;
    cell.Volume = static_cast<uint8_t>(v * 4 + v / 4 + 1);  // 0..15 onto 0..63
  }
  const uint8_t value = b[2] & 0x0F;
  if (value == 0 || b[2] == Format669Empty) return cell;
  switch (b[2] >> 4) {
    case 0:
      cell.Effect = ToByte(EffectCode::PortaUp);
      cell.Parameter = value;
      break;
    case 1:
      cell.Effect = ToByte(EffectCode::PortaDown);
      cell.Parameter = value;
      break;
    case 2:
      cell.Effect = ToByte(EffectCode::TonePorta);
      cell.Parameter = value;
      break;
    case 3:
      // Frequency adjust detunes the cell's note; without a note there is
      // nothing to detune (a period of 1 would be a note of its own).
      if (cell.Period != 0) ++cell.Period;
      break;
    case 4:
      cell.Effect = ToByte(EffectCode::Vibrato);
      cell.Parameter = static_cast<uint8_t>(value * 16 + 1);  // speed value, depth 1
      break;
    case 5:
      cell.Effect = ToByte(EffectCode::SetSpeedTempo);
      cell.Parameter = value;
      break;
    default:
      // Kept past the effect table, where it does nothing, for the listing
      // of commands this player leaves out.
      cell.Effect = static_cast<uint8_t>(EffectCodeCount + (b[2] >> 4));
      cell.Parameter = value;
      break;
  }
  return cell;
}

void ReadOrders(Song& song, const Probe& probe) {
  const uint16_t length =
      ReadOrderList(song, probe.data() + Format669OrdersAt, Format669ListBytes, Format669OrderEnd);
  // A loop position beyond the song would never be reached: the song then
  // starts again from its first position.
  const uint16_t restart = static_cast<uint16_t>(probe[Format669LoopAt] + 1);
  song.RestartOrder = restart <= length ? restart : 1;
  for (uint16_t i = 1; i <= Format669ListBytes; ++i) {
    song.SetOrderSpeed(i, probe[Format669TemposAt + i - 1]);
  }
}

// `declared` receives the length the record gives, which the data takes in
// the file whatever the model keeps of it.
bool ReadSampleRecord(Song& song, FileStream& stream, uint16_t number, uint32_t& declared) {
  Sample* sample = song.GetSample(number);
  if (sample == nullptr) return false;
  std::array<uint8_t, Format669SampleRecordBytes> record{};
  stream.Read(record.data(), Format669SampleRecordBytes);
  sample->SetName(FixedName(record.data(), Format669SampleNameBytes));
  const uint32_t length = ReadLittleEndian32(record.data() + Format669LengthAt);
  declared = length;
  if (length == 0) return sample->SetHeader(nullptr);
  const uint32_t loop_start = ReadLittleEndian32(record.data() + Format669LoopStartAt);
  const uint32_t loop_end = ReadLittleEndian32(record.data() + Format669LoopEndAt);
  SampleHeader header;
  header.Length = StorableLength(length);
  if (loop_end <= length && loop_end > loop_start) {
    header.LoopStart = StorableLength(loop_start);
    header.LoopLength = StorableLength(loop_end - loop_start);
  }
  header.Volume = SampleVolume669;
  ShortenLoop(header);
  return sample->SetHeader(&header);
}

// The data of each sample follows the last; bytes of a sample too long for
// the model are passed over so that the next one starts at its place.
void ReadSampleData(Song& song, FileStream& stream, const std::vector<uint32_t>& declared) {
  for (uint16_t i = 1; i <= declared.size(); ++i) {
    Sample* sample = song.FindSample(i);
    if (sample == nullptr || sample->Header == nullptr || sample->Header->Length == 0) continue;
    SampleHeader& header = *sample->Header;
    const uint32_t start = stream.Position();
    if (!ReadSample(song, stream, header, i)) return;
    if (declared[i - 1] > static_cast<uint32_t>(header.Length)) {
      const uint64_t next = uint64_t{start} + declared[i - 1];
      if (next > stream.Size()) {
        FailLoad(song, LoadStatus::ReadError,
                 "the data of sample " + std::to_string(i) + " runs past the end of the file");
        return;
      }
      stream.Seek(static_cast<uint32_t>(next));
    }
    SignSampleData(header);
    HalveIfSet(*sample);
  }
}

bool Claims669(const Probe& probe, FileStream&) { return probe[0] == 'i' && probe[1] == 'f'; }

void Load669(Song& song, FileStream& stream, Probe& probe) {
  const uint32_t start = stream.Position();
  song.FormatCode = FormatCode::Composer669;
  const uint32_t header_bytes =
      Format669SamplesAt + Format669SampleRecordBytes * probe[Format669SampleCountAt];
  if (!FileHolds(song, stream, start, header_bytes, "header")) return;
  stream.Seek(start + Format669SamplesAt);
  song.LoadStatus = LoadStatus::Loaded;
  song.SetTitle(song.FileName.str());
  song.InitialSpeed = Speed669;
  song.InitialTempo = Tempo669;
  song.GlobalVolume = GlobalVolume669;
  song.ChannelCount = Format669Channels;
  if (song.Orders == nullptr || song.OrderSpeeds == nullptr) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for the order list");
    return;
  }
  ReadOrders(song, probe);
  const uint8_t sample_count = probe[Format669SampleCountAt];
  std::vector<uint32_t> declared(sample_count);
  for (uint16_t i = 1; i <= sample_count; ++i) {
    if (!ReadSampleRecord(song, stream, i, declared[i - 1])) {
      FailLoad(song, LoadStatus::NoMemory, "no memory for sample " + std::to_string(i));
      return;
    }
  }
  // The break list names each pattern's last row; a pattern has only 64 rows
  // of cells, so an entry above 63 still gives 64. Commands never cut one.
  const auto first_rows = [&probe](uint16_t p) {
    return static_cast<uint8_t>(std::min(probe[Format669BreaksAt + p - 1] + 1, Format669Rows));
  };
  ReadPatternBlocks(
      song, stream,
      {probe[Format669PatternCountAt], Format669Channels, Format669Rows, Format669CellBytes},
      first_rows, [](const uint8_t* bytes, int, uint8_t&) { return Convert669Cell(bytes); });
  if (song.LoadStatus != LoadStatus::Loaded) return;
  ReadSampleData(song, stream, declared);
}

}  // namespace

constinit const LoaderEntry Composer669Entry = {"669", Claims669, Load669};

}  // namespace player
