/*
 * Holds the steps both S3M loaders run on the shared module and song. The start step comes first,
 * since it resets the used-instrument marks and the highest channel that pattern reading then
 * fills in. Orders must be stored and trimmed before the body is read, because only patterns named
 * by an order are loaded.
 */
#include "player/formats/s3m_reader.h"

#include <algorithm>

#include "player/file_stream.h"
#include "player/song.h"

namespace player {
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

}  // namespace player
