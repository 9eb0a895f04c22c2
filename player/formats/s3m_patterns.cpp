// Packed S3M patterns into tracks.
//
// A packed pattern is a stream of entries: a flags byte 0 ends a row;
// otherwise flags & 0x1F is the channel (0-based), followed by note and
// instrument when flags has 0x20, volume when 0x40, command and parameter
// when 0x80. The data is walked once per channel, each pass filling one
// track.
#include <algorithm>
#include <string>
#include <vector>

#include "player/effect_codes.h"
#include "player/file_stream.h"
#include "player/formats/s3m_commands.h"
#include "player/formats/s3m_reader.h"
#include "player/period_tables.h"
#include "player/song.h"

namespace player {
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

}  // namespace player
