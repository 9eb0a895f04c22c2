// The MOD family loader: 31-sample files with "M.K.", "FLT4", "6CHN" or
// "8CHN", 8-channel "M.K." files named .WOW, and 15-sample files without a
// signature. It is the last loader tried, so it sees every file nobody else
// claimed; its plausibility checks turn away what is not a module.
#include <algorithm>
#include <array>

#include "player/file_stream.h"
#include "player/formats/loader_table.h"
#include "player/formats/mod_commands.h"
#include "player/formats/mod_header.h"
#include "player/song.h"

namespace player {
namespace {

constexpr uint8_t ModSpeed = 6;
constexpr uint8_t ModTempo = 125;
constexpr uint8_t ModGlobalVolume = 255;
constexpr uint8_t MaxModChannels = 8;
constexpr uint8_t MaxVolume = 64;

void ReadOrders(Song& song, Probe& probe) {
  uint8_t* orders = probe.data() + ModOrdersAt;
  for (uint32_t i = 0; i < ModOrderBytes; ++i) ++orders[i];  // pattern numbers become 1-based
  const uint8_t song_length = probe[ModSongLengthAt];
  for (uint16_t i = 1; i <= song_length; ++i) song.SetOrderPattern(i, orders[i - 1]);
  song.SongLength = song_length;
  song.RestartOrder = static_cast<uint16_t>(probe[ModRestartAt] + 1);
}

// The pattern count is the highest order byte, also those past the song.
uint8_t PatternCount(const Probe& probe) {
  const uint8_t* orders = probe.data() + ModOrdersAt;
  return *std::max_element(orders, orders + ModOrderBytes);
}

// Track numbers run on through all patterns: pattern p, channel c gets
// track (p - 1) * channels + c.
void LoadPatterns(Song& song, FileStream& stream, uint8_t pattern_count) {
  const uint8_t channels = song.ChannelCount;
  std::array<uint8_t, ModRows * ModCellBytes * MaxModChannels> data{};
  const uint32_t pattern_bytes = ModRows * ModCellBytes * channels;
  NoteCell cells[TrackRows];
  uint16_t track_number = 0;
  for (uint16_t p = 1; p <= pattern_count; ++p) {
    Pattern* pattern = song.GetPattern(p);
    if (pattern == nullptr) {
      song.LoadStatus = LoadStatus::NoMemory;
      return;
    }
    pattern->SetRowCount(ModRows);
    uint8_t row_count = ModRows;
    stream.Read(data.data(), pattern_bytes);
    if (stream.Status != StreamStatus::Ok) {
      song.LoadStatus = LoadStatus::Truncated;  // the patterns before it stay
      return;
    }
    for (uint8_t c = 1; c <= channels; ++c) {
      std::fill(std::begin(cells), std::end(cells), NoteCell{});
      for (int row = 0; row < ModRows; ++row) {
        const uint8_t* bytes = data.data() + (row * channels + (c - 1)) * ModCellBytes;
        cells[row] = ConvertModCell(bytes, row, row_count);
      }
      ++track_number;
      Track* track = song.GetTrack(track_number);
      if (track == nullptr || !track->Pack(cells)) {
        song.LoadStatus = LoadStatus::NoMemory;
        return;
      }
      pattern->SetTrackNumber(c, track_number);
    }
    pattern->SetRowCount(row_count);
  }
}

// Loads sample `number`; false stops the sample loading.
bool LoadSample(Song& song, FileStream& stream, const uint8_t* record, uint16_t number) {
  Sample* sample = song.GetSample(number);
  if (sample == nullptr) {
    song.LoadStatus = LoadStatus::NoMemory;
    return false;
  }
  sample->SetName(FixedName(record, ModSampleNameBytes));
  SampleHeader header;
  header.Length = ReadBigEndian16(record + 22) * 2;
  const uint32_t size = stream.Size();
  const uint32_t position = stream.Position();
  const uint32_t remaining = size > position ? size - position : 0;
  if (static_cast<uint32_t>(header.Length) > remaining) {
    // The file ends inside this sample: keep what is there.
    header.Length = static_cast<int32_t>(remaining);
    song.LoadStatus = LoadStatus::Truncated;
  }
  if (header.Length == 0) return true;
  header.LoopStart = ReadBigEndian16(record + 26) * 2;
  header.LoopLength = ReadBigEndian16(record + 28) * 2;
  header.Volume = std::min<uint8_t>(record[25], MaxVolume);
  // Compatibility: a loop running past the end is moved back, not cut.
  if (header.LoopLength > header.Length) header.LoopLength = header.Length;
  if (header.LoopStart + header.LoopLength > header.Length)
    header.LoopStart = header.Length - header.LoopLength;
  if (!AllocateSampleData(header, header.Length)) {
    song.LoadStatus = LoadStatus::NoMemory;
    return false;
  }
  for (int k = 0; k < SampleBlockCount; ++k) {
    const uint32_t bytes = SampleHeader::BlockBytes(header.Length, k);
    if (bytes != 0) stream.Read(header.Block(k), bytes);
  }
  if (stream.Status != StreamStatus::Ok) {
    FreeSampleData(header);
    song.LoadStatus = LoadStatus::ReadError;
    return false;
  }
  if (!sample->SetHeader(&header)) {
    song.LoadStatus = LoadStatus::NoMemory;
    return false;
  }
  return true;
}

void LoadSamples(Song& song, FileStream& stream, const Probe& probe) {
  for (uint16_t i = 1; i <= ModSampleCount; ++i) {
    const uint8_t* record = probe.data() + ModSampleRecordsAt + (i - 1) * ModSampleRecordBytes;
    if (!LoadSample(song, stream, record, i)) return;
  }
}

// The last entry tries every file: its own checks give the verdict.
bool ClaimsAlways(const Probe&, FileStream&) { return true; }

void LoadMod(Song& song, FileStream& stream, Probe& probe) {
  const uint32_t start = stream.Position();
  const ModVariant variant = ModVariantOf(probe, song.Extension);
  song.ChannelCount = variant.channels;
  song.FormatCode = variant.format;
  if (variant.format == FormatCode::Mod15) ModWidenHeader(probe);
  stream.Seek(start + variant.patterns_at);

  song.LoadStatus = LoadStatus::ReadError;
  if (!ModHeaderPlausible(probe, variant.format != FormatCode::Mod15)) return;
  song.LoadStatus = LoadStatus::Loaded;
  if (song.Orders == nullptr) {
    song.LoadStatus = LoadStatus::NoMemory;
    return;
  }
  song.SetTitle(FixedName(probe.data(), ModTitleBytes));
  song.InitialSpeed = ModSpeed;
  song.InitialTempo = ModTempo;
  song.GlobalVolume = ModGlobalVolume;
  ReadOrders(song, probe);
  LoadPatterns(song, stream, PatternCount(probe));
  if (static_cast<uint8_t>(song.LoadStatus) > static_cast<uint8_t>(LoadStatus::Loaded)) return;
  LoadSamples(song, stream, probe);
}

}  // namespace

constinit const LoaderEntry ModEntry = {"MOD", ClaimsAlways, LoadMod};

}  // namespace player
