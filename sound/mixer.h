// The software mixer: resamples the 16 Voices into MixBuffers of 16-value
// frames and hands them to the output through the three-buffer ring.
//
// Runs in the sequencer's tick (player/): ProcessTick sets the voices' On
// bit, Volume and step, then calls FillMixBuffer. This header and the two it
// includes depend on nothing but the standard library, so the player can use
// them; the code is in vz_sound.
#pragma once
#include <array>
#include <cstdint>

#include "sound/mix_buffer_ring.h"
#include "sound/voice.h"

namespace sound {

// How many frames from the first of each column of a buffer hold only
// zeros, as the mixer left them: a voice that stays silent need not write
// them again. Known only for the block it was learnt on (tests and benches
// hand in blocks of their own).
struct ZeroColumns {
  const MixFrame* data = nullptr;
  std::array<uint16_t, FrameValues> frames{};
};

// The player's capacity of each MixBuffer before its first song: its
// MaxMixRate of 44000 over 50 base ticks a second. ApplyMixRate bounds the
// rate by it, and a capacity of 0 would lower the rate for ever.
constexpr uint16_t StartMaxFrames = 880;

// The mixer's state: one per player, touched only from the tick (except the
// headers' Full bytes, which the output clears).
struct MixerState {
  uint16_t MaxFrames =
      StartMaxFrames;            // capacity of each MixBuffer; StartSong sets MaxMixRate / 50
  uint16_t FramesPerBuffer = 1;  // frames mixed per buffer; set at every row, 1 from StartSong
  uint8_t FillRefused = 0;       // 1: the last FillMixBuffer found its slot still Full
  uint8_t FilterLevel = 0;       // ChannelFilter level 0..3 for every channel
  std::array<int16_t, VoiceCount> FilterHistory{};  // entry k-1: channel k's last unfiltered value
  // Settings, all 0: FilterLevel is FilterLevelOn when FilterSwitch is
  // nonzero, else FilterLevelOff (the sequencer copies it every tick).
  uint8_t FilterLevelOn = 0;
  uint8_t FilterLevelOff = 0;
  uint8_t FilterSwitch = 0;
  VoiceTable Voices;
  MixBufferRing MixRing;
  uint16_t BufferBytes = 0;                         // size each header's block was taken with
  std::array<ZeroColumns, MixBufferCount> Zeros{};  // by ring index - 1
};

// The mixer the tick mixes with: the active player's (player/player.h).
MixerState& Mixer();
void UseMixer(MixerState& mixer);

// Resamples one voice into `count` values of a column: `column` is the
// channel's value in the first frame, successive values are FrameValues apart.
// Writes zeros (and leaves the voice where it is) when the voice is off,
// ended or at volume 0; with `column_zero` (the column holds only zeros
// already) it then writes nothing. Moves only Pos, PosFrac and the Ended bit.
// True when the voice was silent for the whole column.
bool MixVoice(Voice& voice, int16_t* column, uint16_t count, bool column_zero = false);

// Mixes voices 1..channel_count into the buffer at the write index, for
// FramesPerBuffer frames, each column then through ChannelFilter. When that
// header is still Full nothing moves and FillRefused becomes 1. `step_rate`
// is the rate the voices' steps were computed for; it goes into the header.
void FillMixBuffer(uint8_t channel_count, uint16_t step_rate);

// A one-pole low-pass over `count` values of a column, `stride` values apart,
// in place. Levels 1..3 filter; any other level (or count 0) leaves the
// column alone and gives `history` back. Returns the last unfiltered value.
int16_t ChannelFilter(int16_t* column, uint16_t count, uint16_t stride, uint8_t level,
                      int16_t history);

}  // namespace sound
