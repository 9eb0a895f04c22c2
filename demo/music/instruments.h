// The demo songs' instruments, synthesised: nothing is sampled. Pitched
// instruments sound C at period 428 (8,363 bytes a second): their waveforms
// repeat every 64 bytes.
#pragma once

#include "player/writers/mod_writer.h"

namespace demo {

player::ModSample Bass();   // round saw bass, looped
player::ModSample Pluck();  // bright lead with a decaying envelope, held by a loop
player::ModSample Pad();    // soft detuned chord voice, looped
player::ModSample Kick();   // falling sine thump
player::ModSample Snare();  // noise burst over a short tone
player::ModSample HiHat();  // short bright noise
player::ModSample Bell();   // inharmonic decaying bell for the second song's echo lead

}  // namespace demo
