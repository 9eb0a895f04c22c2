// What the S3M entry and its early variant share: the song fields, the
// order list rules, the parapointer tables, the commands, the packed-pattern
// reader and the sample reader. The entries themselves are s3m.cpp and
// s3m_early.cpp.
#include "player/formats/s3m_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "player/effect_codes.h"
#include "player/file_stream.h"
#include "player/formats/sample_reading.h"
#include "player/period_tables.h"
#include "player/song.h"

namespace player {

// The song fields, orders and parapointer tables both variants share.

namespace {

constexpr uint8_t FullGlobalVolume = 64;

}  // namespace

void S3mStartSong(S3mModule& module, uint8_t global_volume) {
  Song& song = module.song;
  song.LoadStatus = LoadStatus::Loaded;
  // 64 would come out as 259 and wrap: the top is 63 * 4 + 3.
  if (global_volume == FullGlobalVolume) global_volume = FullGlobalVolume - 1;
  song.GlobalVolume = static_cast<uint8_t>(global_volume * 4 + 3);
  song.TickZeroEffects = 1;
  song.ChannelCount = MaxSongChannels;
  song.RestartOrder = 0;
  module.highest_channel = 1;
  module.used.fill(false);
}

void S3mStoreOrders(Song& song, const std::vector<uint8_t>& file_orders) {
  const size_t kept = std::min<size_t>({file_orders.size(), song.LastOrder, size_t{S3mTableLimit}});
  // Adding 1 turns the end mark 255 into 0, an order separator, and the
  // separator mark 254 into 255, a pattern that is never loaded.
  for (size_t i = 0; i < OrderCount; ++i) {
    const uint8_t pattern = i < kept ? static_cast<uint8_t>(file_orders[i] + 1) : 0;
    song.SetOrderPattern(static_cast<uint16_t>(i + 1), pattern);
  }
  song.SongLength = static_cast<uint16_t>(kept);
}

// Orders 5, 3, 0, 0 end with a SongLength of 2; the loop stops at 1 even when that order is empty.
void S3mTrimOrders(Song& song) {
  while (song.SongLength > 1 && song.OrderPattern(song.SongLength) == 0) --song.SongLength;
  for (uint16_t i = 1; i < song.FirstOrder && i <= OrderCount; ++i) song.SetOrderPattern(i, 0);
}

std::vector<uint16_t> S3mReadPointers(FileStream& stream, uint32_t count, uint32_t table_bytes) {
  // The buffer covers both sizes: three early pointers read a padded 16 bytes but use 6.
  std::vector<uint8_t> bytes(std::max(table_bytes, count * 2));
  stream.Read(bytes.data(), table_bytes);
  std::vector<uint16_t> pointers(std::min<uint32_t>(count, S3mTableLimit));
  for (size_t i = 0; i < pointers.size(); ++i) pointers[i] = ReadLittleEndian16(&bytes[2 * i]);
  return pointers;
}

void S3mReadBody(S3mModule& module) {
  Song& song = module.song;
  // Patterns go first because they mark the instruments whose data the sample step loads.
  S3mReadPatterns(module);
  if (static_cast<uint8_t>(song.LoadStatus) <= static_cast<uint8_t>(LoadStatus::Loaded)) {
    S3mReadSamples(module);
  }
  if (!LoadFailed(song.LoadStatus) && module.highest_channel < MaxSongChannels) {
    song.ChannelCount = module.highest_channel;
  }
}

// Pattern commands (A = 1, B = 2, ...) into internal effect codes.

namespace {

enum S3mCommand : uint8_t {
  SetSpeed = 1,      // A
  JumpToOrder = 2,   // B
  BreakPattern = 3,  // C
  VolumeSlide = 4,   // D
  SlideDown = 5,     // E
  SlideUp = 6,       // F
  TonePorta = 7,     // G
  Vibrato = 8,       // H
  Arpeggio = 10,     // J
};

// Unknown commands are kept apart from the real effects by moving them past
// the last code; 35 + 220 is the highest that still fits a byte, so the
// commands above it (damaged files only) store no effect at all instead of
// wrapping round onto a real one.
constexpr uint8_t UnknownCommandBase = 35;
constexpr uint8_t HighestKeptUnknown = 255 - UnknownCommandBase;

constexpr S3mEffect Effect(EffectCode code, uint8_t parameter) { return {ToByte(code), parameter}; }

}  // namespace

S3mEffect ConvertS3mCommand(uint8_t command, uint8_t p, bool early) {
  switch (command) {
    case SetSpeed:
      return Effect(EffectCode::SetSpeedTempo, early ? static_cast<uint8_t>(p >> 4) : p);
    case JumpToOrder:
      return Effect(EffectCode::PositionJump, static_cast<uint8_t>(p + 1));
    case BreakPattern:
      return Effect(EffectCode::PatternBreak, p);
    case VolumeSlide:
      // DFx fine down, DxF fine up, anything else slides every tick.
      if (p > 0xF0) return Effect(EffectCode::FineVolumeDown, p & 0x0F);
      if ((p & 0x0F) == 0x0F && p > 0x0F) return Effect(EffectCode::FineVolumeUp, p >> 4);
      return Effect(EffectCode::VolumeSlide, p);
    case SlideDown:
      if (p > 0xF0) return Effect(EffectCode::FinePortaDown, p & 0x0F);
      return Effect(EffectCode::PortaDown, p);
    case SlideUp:
      if (p > 0xF0) return Effect(EffectCode::FinePortaUp, p & 0x0F);
      return Effect(EffectCode::PortaUp, p);
    case TonePorta:
      return Effect(EffectCode::TonePorta, p);
    case Vibrato:
      return Effect(EffectCode::Vibrato, p);
    case Arpeggio:
      return Effect(EffectCode::Arpeggio, p);
    default:
      if (command > HighestKeptUnknown) return Effect(EffectCode::None, 0);
      return {static_cast<uint8_t>(command + UnknownCommandBase), p};
  }
}

// Packed S3M patterns into tracks.
//
// A packed pattern is a stream of entries: a flags byte 0 ends a row;
// otherwise flags & 0x1F is the channel (0-based), followed by note and
// instrument when flags has 0x20, volume when 0x40, command and parameter
// when 0x80. The data is walked once per channel, each pass filling one
// track.

namespace {

constexpr uint8_t ChannelMask = 0x1F;
constexpr uint8_t HasNote = 0x20;
constexpr uint8_t HasVolume = 0x40;
constexpr uint8_t HasCommand = 0x80;
constexpr uint8_t EarlyNoteOffset = 0x20;
constexpr uint8_t FirstOctave = 2;
constexpr uint8_t LastOctave = 9;
constexpr uint8_t MaxVolumeCell = 64;

uint32_t Remaining(FileStream& stream) {
  const uint32_t size = stream.Size();
  const uint32_t position = stream.Position();
  return size > position ? size - position : 0;
}

// The packed bytes of pattern `index` (0-based); false on a stream error.
bool ReadPackedData(S3mModule& module, size_t index, std::vector<uint8_t>& data) {
  FileStream& stream = module.stream;
  stream.Seek(module.start + 16u * module.patterns[index]);
  uint32_t count = S3mPackedPatternLimit;
  if (module.length_words) {
    uint8_t word[2];
    stream.Read(word, 2);
    // The length counts its own two bytes; less than 2 means no data.
    const uint16_t length = ReadLittleEndian16(word);
    count = length < 2 ? 0 : std::min<uint32_t>(length - 2, S3mPackedPatternLimit);
  } else {
    // Without a length the reader takes a fixed amount, which may run past
    // the end of the file for the last pattern: take what is there.
    count = std::min(count, Remaining(stream));
  }
  data.assign(count, 0);
  if (count != 0) stream.Read(data.data(), count);
  return stream.Status == StreamStatus::Ok;
}

// Cell contents of one entry for the channel being filled.
void FillCell(S3mModule& module, const uint8_t* entry, uint8_t flags, uint8_t channel, int row,
              NoteCell& cell, uint8_t& row_count) {
  if (flags & HasNote) {
    uint8_t note_byte = entry[0];
    if (module.early) note_byte = static_cast<uint8_t>(note_byte + EarlyNoteOffset);
    const uint8_t octave = note_byte >> 4;
    const uint8_t note = note_byte & 0x0F;
    // Also drops the note-off and empty values 254 and 255; octave 9 lies
    // past the period table and gives no note either.
    if (octave >= FirstOctave && octave <= LastOctave && note < NotesPerOctave) {
      if (auto period = PeriodOfNote((octave - FirstOctave) * NotesPerOctave + note)) {
        cell.Period = *period;
        module.highest_channel = std::max<uint8_t>(module.highest_channel, channel + 1);
      }
    }
    cell.Sample = entry[1];
    if (cell.Sample != 0) module.used[cell.Sample] = true;
    entry += 2;
  }
  if (flags & HasVolume) {
    cell.Volume = static_cast<uint8_t>(std::min(entry[0] + 1, int{MaxVolumeCell}));
    entry += 1;
  }
  if (flags & HasCommand) {
    const S3mEffect effect = ConvertS3mCommand(entry[0], entry[1], module.early);
    cell.Effect = effect.code;
    cell.Parameter = effect.parameter;
    const bool ends_pattern = effect.code == ToByte(EffectCode::PositionJump) ||
                              effect.code == ToByte(EffectCode::PatternBreak);
    if (ends_pattern && row + 1 < row_count) row_count = static_cast<uint8_t>(row + 1);
  }
}

constexpr uint32_t EntryBytes(uint8_t flags) {
  return 1 + ((flags & HasNote) ? 2 : 0) + ((flags & HasVolume) ? 1 : 0) +
         ((flags & HasCommand) ? 2 : 0);
}

// One pass over the data for channel `channel` (0-based). Rows past the
// pattern's 64 are not filled: damaged data may hold any number of row ends.
void WalkChannel(S3mModule& module, const std::vector<uint8_t>& data, uint8_t channel,
                 NoteCell (&cells)[TrackRows], uint8_t& row_count, uint8_t& last_used) {
  int row = 0;
  size_t at = 0;
  while (at < data.size() && row < S3mRows) {
    const uint8_t flags = data[at];
    if (flags == 0) {
      ++row;
      ++at;
      continue;
    }
    const uint32_t bytes = EntryBytes(flags);
    if (at + bytes > data.size()) break;  // an entry cut off by the end of the data
    const uint8_t entry_channel = flags & ChannelMask;
    if (entry_channel == channel) {
      FillCell(module, &data[at + 1], flags, channel, row, cells[row], row_count);
    } else if (channel == 0) {
      last_used = std::max<uint8_t>(last_used, entry_channel + 1);
    }
    at += bytes;
  }
}

}  // namespace

void S3mReadPatterns(S3mModule& module) {
  Song& song = module.song;
  std::vector<uint8_t> data;
  uint16_t track_number = 0;
  for (size_t index = 0; index < module.patterns.size(); ++index) {
    const uint16_t number = static_cast<uint16_t>(index + 1);
    bool named = false;
    for (uint16_t i = 1; i <= OrderCount && !named; ++i) named = song.OrderPattern(i) == number;
    if (!named) continue;

    Pattern* pattern = song.GetPattern(number);
    if (pattern == nullptr) {
      FailLoad(song, LoadStatus::NoMemory, "no memory for pattern " + std::to_string(number));
      return;
    }
    pattern->SetRowCount(S3mRows);
    // Channels the walk does not reach stay silent, also in a pattern that
    // an archive's damaged member left behind.
    for (uint8_t c = 1; c <= MaxSongChannels; ++c) pattern->SetTrackNumber(c, 0);
    if (!ReadPackedData(module, index, data)) {
      FailLoad(song, LoadStatus::Truncated,
               "the file ends inside pattern " + std::to_string(number));
      return;
    }
    uint8_t row_count = S3mRows;
    uint8_t last_used = 1;  // 1-based: the highest channel other entries name
    NoteCell cells[TrackRows];
    // The pass one above the last used channel yields an empty track; the
    // channels after it keep track 0 and stay silent.
    for (uint8_t channel = 0; channel < MaxSongChannels && channel <= last_used; ++channel) {
      std::fill(std::begin(cells), std::end(cells), NoteCell{});
      WalkChannel(module, data, channel, cells, row_count, last_used);
      Track* track = song.GetTrack(++track_number);
      if (track == nullptr || !track->Pack(cells)) {
        FailLoad(song, LoadStatus::NoMemory,
                 "no memory for the tracks of pattern " + std::to_string(number));
        return;
      }
      pattern->SetTrackNumber(static_cast<uint8_t>(channel + 1), track_number);
    }
    pattern->SetRowCount(row_count);
  }
}

// S3M instruments into sample slots: the 80-byte instrument header, the
// loop, the pitch pair, and the sign test that finds unsigned data.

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
