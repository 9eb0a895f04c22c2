// The STM loader: 4 channels, 31 instruments, 64-row patterns. The sample
// headers are set before their data, so halving runs once the data is read.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "player/effect_codes.h"
#include "player/file_stream.h"
#include "player/formats/loader_table.h"
#include "player/formats/pattern_reading.h"
#include "player/formats/sample_reading.h"
#include "player/formats/stm_header.h"
#include "player/period_tables.h"
#include "player/song.h"

namespace player {
namespace {

constexpr uint8_t StmTempo = 125;
constexpr uint8_t MaxGlobalVolume = 63;
constexpr uint8_t MaxVolume = 64;
constexpr uint8_t NoEffectOffset = 35;  // commands without a conversion get 35 + command

// Command letters A..J (1..10) in internal codes; 0 keeps the parameter as
// stored, I (9) has no conversion.
struct StmCommand {
  EffectCode code;
  bool known;
};
constexpr std::array<StmCommand, 16> StmCommands = {{
    {EffectCode::None, true},           // 0
    {EffectCode::SetSpeedTempo, true},  // A: speed in the high nibble
    {EffectCode::PositionJump, true},   // B
    {EffectCode::PatternBreak, true},   // C
    {EffectCode::VolumeSlide, true},    // D
    {EffectCode::PortaDown, true},      // E
    {EffectCode::PortaUp, true},        // F
    {EffectCode::TonePorta, true},      // G
    {EffectCode::Vibrato, true},        // H
    {EffectCode::None, false},          // I (tremor)
    {EffectCode::Arpeggio, true},       // J
    {EffectCode::None, false},          // K..O
    {EffectCode::None, false},
    {EffectCode::None, false},
    {EffectCode::None, false},
    {EffectCode::None, false},
}};

// b0 note (octave high nibble, note low; 255 none), b1 instrument in the top
// 5 bits and volume bits 2..0, b2 volume bits 6..3 in the top nibble and the
// command, b3 the parameter.
NoteCell ConvertStmCell(const uint8_t* b, int row, uint8_t& row_count) {
  NoteCell cell;
  if (b[0] != StmNoNote) {
    const int octave = b[0] >> 4;
    const int note = b[0] & 0x0F;
    // PeriodTable has 7 octaves: octave 7 and up give no note rather than
    // reading past its end.
    if (note < NotesPerOctave)
      cell.Period = PeriodOfNote(octave * NotesPerOctave + note).value_or(0);
    cell.Sample = static_cast<uint8_t>(b[1] >> 3);
  }
  const uint8_t volume = static_cast<uint8_t>((((b[2] >> 4) * 8) + (b[1] & 7)) & 0x7F);
  if (volume < MaxVolume) {
    cell.Volume = static_cast<uint8_t>(volume + 1);
  } else if (volume == MaxVolume) {
    cell.Volume = MaxVolume;  // Compatibility: 64 is stored as 64 and plays as 63.
  }
  const uint8_t command = b[2] & 0x0F;
  const uint8_t parameter = b[3];
  const StmCommand& conversion = StmCommands[command];
  if (!conversion.known) {
    cell.Effect = static_cast<uint8_t>(command + NoEffectOffset);
    cell.Parameter = parameter;
    return cell;
  }
  cell.Effect = ToByte(conversion.code);
  switch (conversion.code) {
    case EffectCode::SetSpeedTempo:
      cell.Parameter = static_cast<uint8_t>(parameter >> 4);
      break;
    case EffectCode::PositionJump:
      cell.Parameter = static_cast<uint8_t>(parameter + 1);  // 1-based order position
      break;
    default:
      cell.Parameter = parameter;
      break;
  }
  if ((conversion.code == EffectCode::PositionJump ||
       conversion.code == EffectCode::PatternBreak) &&
      row + 1 < row_count) {
    row_count = static_cast<uint8_t>(row + 1);
  }
  return cell;
}

bool ReadInstrument(Song& song, const uint8_t* record, uint16_t number) {
  Sample* sample = song.GetSample(number);
  if (sample == nullptr) return false;
  sample->SetName(FixedName(record, StmInstrumentNameBytes));
  SampleHeader header;
  header.Length = ReadLittleEndian16(record + StmLengthAt);
  if (header.Length == 0) return sample->SetHeader(nullptr);
  const uint16_t loop_start = ReadLittleEndian16(record + StmLoopStartAt);
  const uint16_t loop_end = ReadLittleEndian16(record + StmLoopEndAt);
  // A loop end not above its start means no loop (the difference would be
  // negative).
  if (!(loop_start == 0 && loop_end == StmNoLoopEnd) && loop_end > loop_start) {
    header.LoopStart = loop_start;
    header.LoopLength = loop_end - loop_start;
  }
  header.Volume = std::min(record[StmVolumeAt], MaxVolume);
  header.PitchBase = StmPitchBase;
  header.PitchRate = ReadLittleEndian16(record + StmMiddleCRateAt);
  ShortenLoop(header);
  return sample->SetHeader(&header);
}

void ReadSampleData(Song& song, FileStream& stream) {
  for (uint16_t i = 1; i <= StmInstrumentCount; ++i) {
    Sample* sample = song.FindSample(i);
    if (sample == nullptr || sample->Header == nullptr || sample->Header->Length == 0) continue;
    if (!ReadSample(song, stream, *sample->Header, i)) return;
    HalveIfSet(*sample);
  }
}

bool ClaimsStm(const Probe& probe, FileStream&) {
  return std::memcmp(probe.data() + StmSignatureAt, "!Scream!", 8) == 0;
}

void LoadStm(Song& song, FileStream& stream, Probe& probe) {
  const uint32_t start = stream.Position();
  song.FormatCode = FormatCode::Stm;
  if (!FileHolds(song, stream, start, StmPatternsAt, "header")) return;
  stream.Seek(start + StmPatternsAt);
  song.LoadStatus = LoadStatus::Loaded;
  song.SetTitle(FixedName(probe.data(), StmTitleBytes));
  song.TickZeroEffects = 1;
  song.InitialSpeed = static_cast<uint8_t>(probe[StmSpeedAt] >> 4);
  song.InitialTempo = StmTempo;
  // 64 becomes 63; larger bytes too, so that the product fits its byte.
  song.GlobalVolume = static_cast<uint8_t>(std::min(probe[StmGlobalVolumeAt], MaxGlobalVolume) * 4);
  song.ChannelCount = StmChannels;
  if (song.Orders == nullptr) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for the order list");
    return;
  }
  // Positions of 99 and above inside the song stay, naming patterns 100 and up.
  ReadOrderList(song, probe.data() + StmOrdersAt, StmOrderBytes, StmOrderEnd);
  song.RestartOrder = 1;
  for (uint16_t i = 1; i <= StmInstrumentCount; ++i) {
    const uint8_t* record = probe.data() + StmInstrumentsAt + (i - 1) * StmInstrumentBytes;
    if (!ReadInstrument(song, record, i)) {
      FailLoad(song, LoadStatus::NoMemory, "no memory for sample " + std::to_string(i));
      return;
    }
  }
  ReadPatternBlocks(
      song, stream, {probe[StmPatternCountAt], StmChannels, StmRows, StmCellBytes},
      [](uint16_t) { return uint8_t{StmRows}; }, ConvertStmCell);
  if (song.LoadStatus != LoadStatus::Loaded) return;
  ReadSampleData(song, stream);
}

}  // namespace

constinit const LoaderEntry StmEntry = {"STM", ClaimsStm, LoadStm};

}  // namespace player
