// The sequencer's state of one song channel, and the 16 of them.
#pragma once
#include <array>
#include <cstdint>

namespace player {

struct SampleHeader;

struct Channel {
  uint8_t SampleNumber = 1;                 // sample last named on this channel
  uint16_t Period = 800;                    // base period; vibrato and arpeggio play around it
  uint8_t Effect = 0;                       // internal effect code of the current row
  uint8_t Parameter = 0;                    // its parameter
  const SampleHeader* Header = nullptr;     // current sample, nil = none
  uint8_t Volume = 0;                       // 0..64
  uint16_t OutputPeriod = 800;              // period to play this tick
  uint16_t PlayPeriod = 0;                  // OutputPeriod corrected by the sample's pitch pair
  int16_t PortaSpeed = 0;                   // tone-portamento step per tick, signed
  uint16_t PortaTarget = 0;                 // tone-portamento target period, 0 = none
  uint8_t ArpStep = 0;                      // arpeggio tick counter
  std::array<uint16_t, 3> ArpPeriods = {};  // periods the arpeggio cycles through
  uint8_t VibratoPos = 0;                   // 0..255, never reset by notes
  uint8_t VibratoDepth = 0;                 // 0..15
  uint8_t VibratoSpeed = 0;                 // position step per tick (4 x the speed nibble)
  uint16_t SlideSpeed = 0;                  // speed of portamento up and down
  int8_t VolumeSlide = 0;                   // volume change per tick
  uint8_t FineSlideMemory = 0;              // the last portamento up or down was a fine one
  uint8_t FineVolumeSlide = 0;              // the last volume slide was a fine one

  bool operator==(const Channel&) const = default;
};

// Channel reset (song start, order separator): all fields zero, then sample 1,
// period 800, output period 800 - which is what a default Channel holds.
inline void ResetChannel(Channel& channel) { channel = Channel{}; }

constexpr int MaxChannels = 16;

// Channels numbered 1..16 as in the song: Channels[c] is channel c.
class ChannelTable {
 public:
  Channel& operator[](int c) { return items_[static_cast<unsigned>(c - 1)]; }
  const Channel& operator[](int c) const { return items_[static_cast<unsigned>(c - 1)]; }
  void ResetAll() { items_.fill(Channel{}); }

 private:
  std::array<Channel, MaxChannels> items_{};
};

}  // namespace player
