// The MOD family loader: 31-sample files with the signatures of
// mod_header.cpp (1 to 16 channels), 8-channel "M.K." files named .WOW, and
// 15-sample files without a signature. It is the last loader tried, so it sees every file nobody
// else claimed; its plausibility checks turn away what is not a module.
#include <algorithm>
#include <string>

#include "player/file_stream.h"
#include "player/formats/loader_table.h"
#include "player/formats/mod_commands.h"
#include "player/formats/mod_header.h"
#include "player/formats/pattern_reading.h"
#include "player/formats/sample_reading.h"
#include "player/song.h"

namespace player {
namespace {

constexpr uint8_t ModSpeed = 6;
constexpr uint8_t ModTempo = 125;
constexpr uint8_t ModGlobalVolume = 255;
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

// Loads sample `number`; false stops the sample loading.
bool LoadSample(Song& song, FileStream& stream, const uint8_t* record, uint16_t number) {
  Sample* sample = song.GetSample(number);
  if (sample == nullptr) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for sample " + std::to_string(number));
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
    FailLoad(song, LoadStatus::Truncated,
             "the file ends inside the data of sample " + std::to_string(number));
  }
  if (header.Length == 0) return true;
  header.LoopStart = ReadBigEndian16(record + 26) * 2;
  header.LoopLength = ReadBigEndian16(record + 28) * 2;
  header.Volume = std::min<uint8_t>(record[25], MaxVolume);
  // Compatibility: a loop running past the end is moved back, not cut.
  if (header.LoopLength > header.Length) header.LoopLength = header.Length;
  if (header.LoopStart + header.LoopLength > header.Length)
    header.LoopStart = header.Length - header.LoopLength;
  if (!ReadSample(song, stream, header, number)) return false;
  if (!sample->SetHeader(&header)) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for sample " + std::to_string(number));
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
  song.FormatCode = variant.format;
  if (variant.channels > MaxSongChannels) {
    FailLoad(
        song, LoadStatus::Refused,
        "a MOD of " + std::to_string(variant.channels) + " channels; this player mixes at most 16");
    return;
  }
  song.ChannelCount = variant.channels;
  if (variant.format == FormatCode::Mod15) ModWidenHeader(probe);
  if (variant.split_halves) ModHalveOrders(probe);
  const uint32_t size = stream.Size();
  const char* problem = ModHeaderProblem(probe, variant, size > start ? size - start : 0);
  if (*problem != 0) {
    FailLoad(song, LoadStatus::ReadError, std::string("not a module: ") + problem);
    return;
  }
  if (!FileHolds(song, stream, start, variant.patterns_at, "header")) return;
  stream.Seek(start + variant.patterns_at);
  song.LoadStatus = LoadStatus::Loaded;
  if (song.Orders == nullptr) {
    FailLoad(song, LoadStatus::NoMemory, "no memory for the order list");
    return;
  }
  song.SetTitle(FixedName(probe.data(), ModTitleBytes));
  song.InitialSpeed = ModSpeed;
  song.InitialTempo = ModTempo;
  song.GlobalVolume = ModGlobalVolume;
  ReadOrders(song, probe);
  ReadPatternBlocks(
      song, stream,
      {PatternCount(probe), song.ChannelCount, ModRows, ModCellBytes,
       static_cast<uint8_t>(variant.split_halves ? 4 : 0)},
      [](uint16_t) { return uint8_t{ModRows}; }, ConvertModCell);
  if (static_cast<uint8_t>(song.LoadStatus) > static_cast<uint8_t>(LoadStatus::Loaded)) return;
  LoadSamples(song, stream, probe);
}

}  // namespace

constinit const LoaderEntry ModEntry = {"MOD", ClaimsAlways, LoadMod};

}  // namespace player
