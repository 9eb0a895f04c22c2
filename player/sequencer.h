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
#include <atomic>
#include <cstdint>

#include "player/channel.h"
#include "player/row_record.h"
#include "player/song_position.h"

namespace player {

class Song;

constexpr uint32_t ClockConstant = 0x36B00000;  // 917,504,000: period p sounds at 3,584,000 / p Hz

extern uint16_t MaxMixRate;  // 44000 until the reader sets it to the device's rate
extern Song* PlayingSong;
extern std::atomic<uint8_t> Playing;  // cleared when a non-looping song ends, or by StopSong
extern uint8_t LoopSong;              // at the end, continue at LoopOrder
extern uint8_t LoopAlways;            // set by the reader: loop even without a restart position
extern uint16_t StartOrderRequest;    // set before StartSong; 0 = the song's own value
extern uint16_t LoopOrderRequest;
extern uint16_t EndOrderRequest;
extern uint16_t OutputRate;           // the rate the device really gives (ApplyMixRate)
extern uint16_t StepRate;             // OutputRate as it was when the current row started
extern uint8_t AutoLowerRate;         // lower MixRate on underruns; copied from the setting
extern uint8_t AutoLowerRateSetting;  // 1 by default
extern std::array<std::atomic<uint8_t>, MaxChannels> ChannelVolumes;  // index c-1: level 0..255
extern std::array<std::atomic<uint8_t>, MaxChannels> ChannelEnabled;  // index c-1: 0 silences
extern ChannelTable Channels;
extern RowRecord CurrentRow;  // the row being played

// Song progress, for tools that stop at the end: RowsRead counts ProcessRow
// calls that read a row, SongLoops the times the song ran past its end and
// went on at LoopOrder. Both start at 0 with each song.
extern uint32_t RowsRead;
extern uint32_t SongLoops;

void ResetPlayer();  // once, when the player module initialises
void StartSong(Song& song);
void StopSong();
void ApplyMixRate(uint16_t rate_hz);
void TickEntry();  // the tick callback installed with SetTickCallback
void ProcessTick(Song& song);
void ProcessRow(Song& song);

}  // namespace player
