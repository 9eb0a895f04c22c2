// A pattern: a row count and one track number per channel.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace player {

class Pattern {
 public:
  // Pattern.Init: a zeroed layout block for `channels` channels from
  // DataMemory (Layout stays nil when that fails).
  explicit Pattern(uint8_t channels = 0);
  virtual ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  void SetName(std::string_view text);

  // Layout: row count (byte), channel count (byte), reserved word (0), then
  // one little-endian 16-bit track number per channel, channel 1 first.
  uint8_t RowCount() const { return Layout ? Layout[0] : 0; }
  uint8_t ChannelCount() const { return Layout ? Layout[1] : 0; }
  void SetRowCount(uint8_t rows);
  // Channel is 1-based; 0 = no track (the channel is silent).
  uint16_t TrackNumber(uint8_t channel) const;
  void SetTrackNumber(uint8_t channel, uint16_t track);

  uint8_t* Name = nullptr;
  uint8_t* Layout = nullptr;

  static constexpr uint16_t LayoutBytes(uint8_t channels) { return 2 * channels + 4; }
};

}  // namespace player
