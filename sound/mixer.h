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

// Mixer state, one instance (touched only from the tick, except Full bytes).
extern uint16_t MaxFrames;        // capacity of each MixBuffer; StartSong sets MaxMixRate / 50
extern uint16_t FramesPerBuffer;  // frames mixed per buffer; set at every row, 1 from StartSong
extern uint8_t FillRefused;       // 1: the last FillMixBuffer found its slot still Full
extern uint8_t FilterLevel;       // ChannelFilter level 0..3 for every channel
extern std::array<int16_t, VoiceCount>
    FilterHistory;  // entry k-1: channel k's last unfiltered value
// Settings, all 0: FilterLevel is FilterLevelOn when FilterSwitch is nonzero,
// else FilterLevelOff (the sequencer copies it every tick).
extern uint8_t FilterLevelOn;
extern uint8_t FilterLevelOff;
extern uint8_t FilterSwitch;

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
