// What each internal effect code does to a channel: once on the first tick
// of its row, and on every later tick.
#pragma once

#include "player/channel.h"

namespace player {

struct NoteCell;

// First tick of a row, after the trigger and the volume: takes the cell's
// period and effect into the channel and runs the code's first-tick handler.
// Tone portamento and set volume write their effective parameter back into
// the cell.
void FirstTickEffects(Channel& channel, NoteCell& cell);

// A later tick: the handler of the channel's current Effect, if it has one.
void LaterTickEffects(Channel& channel);

// The volume slide step shared by both: Volume += VolumeSlide, clamped to
// 0..64. Does nothing while the last slide was a fine one, unless
// `ignore_fine` (the fine slides apply their one step that way).
void VolumeSlideStep(Channel& channel, bool ignore_fine = false);

}  // namespace player
