// The sequencer: plays the PlayingSong row by row and tick by tick from the
// output interrupt, setting each mixer Voice before every mixed block.
//
// The output calls TickEntry 150 times a second; each call that finds a free
// MixBuffer advances the song by one base tick (1/50 s of sound) and mixes
// that buffer. The foreground starts and stops songs and may change
// ChannelVolumes and ChannelEnabled at any time; the next tick reads them.
// StartSong, StopSong, ApplyMixRate and the rate lowering call the output
// framework (sound/output_device.h), which lies below the player: it knows
// the mixer's buffers and a tick callback, nothing of songs.
#pragma once
#include <array>
#include <cstdint>

#include "player/channel.h"
#include "player/row_record.h"
#include "player/song_position.h"
#include "sound/atomic_value.h"

namespace player {

class Song;

constexpr uint32_t ClockConstant = 0x36B00000;  // 917,504,000: period p sounds at 3,584,000 / p Hz

// Levels of every channel at one value.
template <typename T>
constexpr std::array<sound::AtomicValue<T>, MaxChannels> ChannelBytes(T value) {
  std::array<sound::AtomicValue<T>, MaxChannels> bytes{};
  for (auto& byte : bytes) byte = value;
  return bytes;
}

// The sequencer's state: one per player (player/player.h). The defaults
// are the player module's start-up values.
struct SequencerState {
  uint16_t MaxMixRate = 44000;  // until the reader sets it to the device's rate
  Song* PlayingSong = nullptr;
  sound::AtomicValue<uint8_t> Playing{0};  // cleared when a non-looping song ends, or by StopSong
  uint8_t LoopSong = 0;                    // at the end, continue at LoopOrder
  uint8_t LoopAlways = 0;          // set by the reader: loop even without a restart position
  uint16_t StartOrderRequest = 0;  // set before StartSong; 0 = the song's own value
  uint16_t LoopOrderRequest = 0;
  uint16_t EndOrderRequest = 0;
  uint16_t OutputRate = 0;    // the rate the device really gives (ApplyMixRate)
  uint16_t StepRate = 0;      // OutputRate as it was when the current row started
  uint8_t AutoLowerRate = 0;  // lower MixRate on underruns; copied from the setting
  uint8_t AutoLowerRateSetting = 1;
  std::array<sound::AtomicValue<uint8_t>, MaxChannels> ChannelVolumes =
      ChannelBytes<uint8_t>(255);  // index c-1: level 0..255
  std::array<sound::AtomicValue<uint8_t>, MaxChannels> ChannelEnabled =
      ChannelBytes<uint8_t>(1);  // index c-1: 0 silences
  ChannelTable Channels;
  RowRecord CurrentRow;  // the row being played
  // Song progress, for tools that stop at the end: RowsRead counts
  // ProcessRow calls that read a row, SongLoops the times the song ran past
  // its end and went on at LoopOrder. Both start at 0 with each song.
  uint32_t RowsRead = 0;
  uint32_t SongLoops = 0;
  // Set while a tick runs: the output interrupt may come again while the
  // tick mixes with interrupts enabled, and that tick is then lost.
  sound::AtomicValue<bool> TickBusy{false};
};

// The active player's sequencer.
SequencerState& Sequencer();

// Before a song that must play as if it were the first: the position (with
// its tempo carry between base ticks), the row and the channels back at
// their start. The reader's settings stay (levels, order requests,
// LoopAlways, MaxMixRate). The reader itself carries the tempo from song to
// song and does not call it.
void ResetForNewSong();

void StartSong(Song& song);
void StopSong();
void ApplyMixRate(uint16_t rate_hz);
void TickEntry();  // the tick callback installed with SetTickCallback
void ProcessTick(Song& song);
void ProcessRow(Song& song);

}  // namespace player
